#include "settings/BackendSetupHint.h"

#include "app/AppSettings.h"

#include <QCoreApplication>

namespace quillwork {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("BackendSetupHint", text);
}

} // namespace

std::optional<BackendSetupHint> BackendSetupHint::of(const AppSettings& settings)
{
    using enum Tab;
    if (settings.hasKeys()) {
        if (settings.isAvailable(settings.model()))
            return std::nullopt;
        return BackendSetupHint{model, tr("The chat model %1 is not set up: choose one below whose back-end is.")
                                           .arg(info(settings.model()).name)};
    }
    // A token typed in the wrong form is the likeliest slip of someone who meant to use it.
    if (!settings.openAIToken().isEmpty())
        return BackendSetupHint{tokens, tr("The OpenAI API token below should start with \"sk-\": paste the whole key "
                                           "from your OpenAI account.")};
    if (!settings.googleGeminiToken().isEmpty())
        return BackendSetupHint{tokens, tr("The Google Gemini API token below should start with \"AI\": paste the "
                                           "whole key from Google AI Studio.")};
    if (settings.ollamaEnabled()) {
        if (settings.ollamaURL().trimmed().isEmpty())
            return BackendSetupHint{ollama, tr("Enter the address of your Ollama server below.")};
        return BackendSetupHint{ollama, tr("Choose an Ollama model below: the server's models are listed once it "
                                           "answers.")};
    }
    if (!settings.ollamaModel().isEmpty())
        return BackendSetupHint{
            ollama, tr("Tick \"Enable local Ollama models\" below to chat with %1.").arg(settings.ollamaModel())};
    return BackendSetupHint{tokens, tr("Quillwork needs a chat back-end: enter an OpenAI or Google Gemini API token "
                                       "below, or set up an Ollama server on the Ollama tab.")};
}

} // namespace quillwork
