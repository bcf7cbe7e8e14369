#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quillwork {

class AppSettings;

// What a user whose chat model cannot answer yet should do first: the settings tab where it is done and one line
// that says what to do there (an API token, or an Ollama server and model, or a chat model that is set up).
struct BackendSetupHint {
    enum class Tab : std::uint8_t { model, tokens, ollama, other };

    Tab tab;
    // The line with "{where}" in the place of where the setting is.
    QString message;

    // Nothing when the chosen chat model has its back-end configured.
    static std::optional<BackendSetupHint> of(const AppSettings& settings);
    // The line as the given tab shows it: "below" on the hint's own tab, else the tab's name.
    QString textOn(Tab shown) const;
};

} // namespace quillwork
