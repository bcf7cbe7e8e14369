#pragma once

#include <QMetaType>

#include <cstdint>

namespace quillwork {

// Names what changed in AppSettings: each persisted setting, in declaration order, stored under the name of its
// enumerator.
enum class SettingKey : std::uint8_t {
    playSounds,
    showNotifications,
    submitAndClose,
    openAIToken,
    googleGeminiToken,
    ollamaEnabled,
    ollamaURL,
    ollamaModel,
    userId,
    model,
    embeddingModel,
    audioModel,
    visionModel,
    temperature,
    customPrompt,
    lastUsedMenuPrompt,
    lastUsedMenuPromptName,
    lastUsedMenuPromptCreativity,
    lastUsedPrompt,
    lastUsedPromptName,
    qaRecent,
    casualSample,
    professionalSample,
};

constexpr int persistedSettingCount = static_cast<int>(SettingKey::professionalSample) + 1;

} // namespace quillwork

Q_DECLARE_METATYPE(quillwork::SettingKey)
