#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quillwork {

class AppSettings;

// What a user whose chat model cannot answer yet should do first: the settings tab where it is done and one line
// that says what to do there (an API token, or an Ollama server and model, or a chat model that is set up).
struct BackendSetupHint {
    enum class Tab : std::uint8_t { model, tokens, ollama };

    Tab tab;
    QString message;

    // Nothing when the chosen chat model has its back-end configured.
    static std::optional<BackendSetupHint> of(const AppSettings& settings);
};

} // namespace quillwork
