#pragma once

#include "base/Model.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace quillwork {

// What a chat request needs of the user's settings and tokens. The chat service reads it afresh at each request, so
// a change in the settings window counts from the next question on.
class ChatSettings {
public:
    virtual ~ChatSettings() = default;

    // At least one chat back-end is configured: OpenAI, Gemini or Ollama.
    virtual bool hasKeys() const = 0;
    // The provider's back-end is configured (a token of the right form, or Ollama switched on and set up).
    virtual bool hasCredentials(Provider provider) const = 0;
    virtual QString openAIToken() const = 0;
    virtual QString googleGeminiToken() const = 0;
    virtual QString ollamaURL() const = 0;
    virtual QString ollamaModel() const = 0;
    // Runs work once the stored tokens are known (at once when they already are), only while context exists.
    virtual void whenTokensKnown(QObject* context, std::function<void()> work) = 0;
    // Shows the user where a missing back-end is set up: where its token is entered, for a service that takes one.
    virtual void showSettingsWindow(std::optional<Provider> toSetUp) = 0;
};

} // namespace quillwork
