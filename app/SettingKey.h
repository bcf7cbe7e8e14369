#pragma once

#include <QMetaType>

#include <cstdint>

namespace quillwork {

// Names what changed in AppSettings: each persisted setting (in declaration order, stored under the name of its
// enumerator), then the busy flag, which is not persisted.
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
    isLoading,
};

// The persisted settings are the keys before the busy flag.
constexpr int persistedSettingCount = static_cast<int>(SettingKey::isLoading);

} // namespace quillwork

Q_DECLARE_METATYPE(quillwork::SettingKey)
