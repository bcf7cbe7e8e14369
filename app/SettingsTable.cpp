#include "app/SettingsTable.h"

#include "base/AudioModel.h"
#include "base/EmbeddingsModel.h"
#include "base/Model.h"
#include "base/Temperature.h"
#include "base/VisionModel.h"

#include <array>

namespace quillwork {

namespace {

const QString defaultCustomPrompt =
    QStringLiteral("Translate the following text into Emoji characters, aiming for creative and expressive "
                   "representation that effectively conveys the original meaning: ");

const QString defaultCasualSample = QStringLiteral(
    "Hey, hope you're doing well! I wanted to share my recent experience with the new Quillwork app. "
    "Honestly, it's been a game changer for me. I just select some text, hit a shortcut, and it cleans up my "
    "writing in a second. I've also been using it to remember bits and pieces from articles I read, and asking it "
    "questions later is super handy. You should totally give it a try, I'm pretty sure you'd love it!");

const QString defaultProfessionalSample = QStringLiteral(
    "I am pleased to provide my feedback on the Quillwork application, which I have used daily for several months. "
    "Quillwork integrates seamlessly with my existing workflow and allows me to refine selected text in any "
    "application with a single keyboard shortcut. The ability to store documents and web pages in a private, "
    "on-device memory and to query them later has significantly improved the efficiency of my research and "
    "reporting. I would recommend Quillwork to colleagues who value accuracy, privacy and productivity, and I look "
    "forward to further improvements of the product.");

using Form = SettingForm;

// In SettingKey order: a new setting is a new key and a new row here.
std::array<SettingDefinition, persistedSettingCount> makeTable()
{
    return {{
        {SettingKey::playSounds, QStringLiteral("playSounds"), Form::plain, true},
        {SettingKey::showNotifications, QStringLiteral("showNotifications"), Form::plain, true},
        {SettingKey::submitAndClose, QStringLiteral("submitAndClose"), Form::plain, true},
        {SettingKey::openAIToken, QStringLiteral("openAIToken"), Form::token, QString()},
        {SettingKey::googleGeminiToken, QStringLiteral("googleGeminiToken"), Form::token, QString()},
        {SettingKey::ollamaEnabled, QStringLiteral("ollamaEnabled"), Form::plain, false},
        {SettingKey::ollamaURL, QStringLiteral("ollamaURL"), Form::plain, QStringLiteral("http://localhost:11434")},
        {SettingKey::ollamaModel, QStringLiteral("ollamaModel"), Form::plain, QString()},
        {SettingKey::userId, QStringLiteral("userId"), Form::plain, QString()},
        {SettingKey::model, QStringLiteral("model"), Form::rawValue, rawValue(Model::gpt35Turbo)},
        {SettingKey::embeddingModel, QStringLiteral("embeddingModel"), Form::rawValue,
         rawValue(EmbeddingsModel::native)},
        {SettingKey::audioModel, QStringLiteral("audioModel"), Form::rawValue, rawValue(AudioModel::apple)},
        {SettingKey::visionModel, QStringLiteral("visionModel"), Form::rawValue, rawValue(VisionModel::apple)},
        {SettingKey::temperature, QStringLiteral("temperature"), Form::rawValue, rawValue(Temperature::mediumHigh)},
        {SettingKey::customPrompt, QStringLiteral("customPrompt"), Form::plain, defaultCustomPrompt},
        {SettingKey::lastUsedMenuPrompt, QStringLiteral("lastUsedMenuPrompt"), Form::optional, QVariant()},
        {SettingKey::lastUsedMenuPromptName, QStringLiteral("lastUsedMenuPromptName"), Form::optional, QVariant()},
        {SettingKey::lastUsedMenuPromptCreativity, QStringLiteral("lastUsedMenuPromptCreativity"), Form::optional,
         QVariant()},
        {SettingKey::lastUsedPrompt, QStringLiteral("lastUsedPrompt"), Form::optional, QVariant()},
        {SettingKey::lastUsedPromptName, QStringLiteral("lastUsedPromptName"), Form::optional, QVariant()},
        {SettingKey::qaRecent, QStringLiteral("qaRecent"), Form::jsonStringList, QStringLiteral("[]")},
        {SettingKey::casualSample, QStringLiteral("casualSample"), Form::plain, defaultCasualSample},
        {SettingKey::professionalSample, QStringLiteral("professionalSample"), Form::plain, defaultProfessionalSample},
    }};
}

} // namespace

const SettingDefinition& settingDefinition(SettingKey key)
{
    static const std::array<SettingDefinition, persistedSettingCount> table = makeTable();
    const auto index = static_cast<std::size_t>(key);
    Q_ASSERT(index < table.size() && table[index].key == key);
    return table[index];
}

} // namespace quillwork
