#include "app/AppSettings.h"

#include "app/SettingsTable.h"
#include "app/TokenStore.h"
#include "app/WindowOpener.h"
#include "base/SettingsLocation.h"
#include "base/SettingsWrite.h"
#include "base/WindowId.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <type_traits>

namespace quillwork {

namespace {

// The OpenAI secret-key and Google API-key prefixes: only these are checked, nothing is sent to verify a key.
const QString openAIKeyPrefix = QStringLiteral("sk-");
const QString googleKeyPrefix = QStringLiteral("AI");

constexpr int qaRecentLimit = 20;
constexpr int qaRecentKept = 15;

// A persisted list is kept as the compact JSON text of an array of strings.
QString encodeStringList(const QStringList& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

std::optional<QStringList> decodeStringList(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;

// The form a value of type T is kept in, for the check against the table.
template <typename T> bool keptAs(SettingForm form)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>) {
        return form == SettingForm::plain || form == SettingForm::token;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return form == SettingForm::jsonStringList;
    } else if constexpr (isOptional<T>) {
        return form == SettingForm::optional;
    } else {
        return form == SettingForm::rawValue;
    }
}

template <typename T> T decode(const QVariant& stored, const SettingDefinition& definition)
{
    if constexpr (std::is_same_v<T, bool>) {
        return stored.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        return stored.toString();
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return decodeStringList(stored.toString()).value_or(QStringList());
    } else if constexpr (isOptional<T>) {
        return stored.isValid() ? T(decode<typename T::value_type>(stored, definition)) : std::nullopt;
    } else {
        static_assert(std::is_enum_v<T>);
        const std::optional<T> fallback = fromRawValue<T>(definition.defaultValue.toString());
        Q_ASSERT(fallback);
        return fromRawValue<T>(stored.toString()).value_or(*fallback);
    }
}

// An invalid QVariant stands for "no key".
template <typename T> QVariant encode(const T& value)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return encodeStringList(value);
    } else if constexpr (isOptional<T>) {
        return value ? encode(*value) : QVariant();
    } else {
        return rawValue(value);
    }
}

} // namespace

AppSettings::AppSettings(QObject* parent)
    : QObject(parent)
    , m_filePath(settingsFilePath())
    , m_fileRefusal(keepSettingsFilePrivate())
{}

QString AppSettings::fileRefusal() const
{
    return m_fileRefusal;
}

// Each access opens its own QSettings: QSettings is reentrant (not thread-safe), and Qt shares one cache per file
// among them, so every instance, on any thread, sees every write at once.
QVariant AppSettings::storedForm(SettingKey key) const
{
    const SettingDefinition& definition = settingDefinition(key);
    if (definition.form == SettingForm::token) {
        return TokenStore::instance().token(definition.name);
    }
    const QVariant value = QSettings(m_filePath, QSettings::IniFormat).value(definition.name);
    return value.isValid() ? value : definition.defaultValue;
}

void AppSettings::write(SettingKey key, const QVariant& storedForm)
{
    const SettingDefinition& definition = settingDefinition(key);
    if (definition.form == SettingForm::token) {
        TokenStore::instance().setToken(definition.name, storedForm.toString());
    } else {
        QSettings settings(m_filePath, QSettings::IniFormat);
        if (storedForm.isValid()) {
            settings.setValue(definition.name, storedForm);
        } else {
            settings.remove(definition.name);
        }
        writeSettingsNow(settings, definition.name);
    }
    Q_EMIT changed(key);
}

template <typename T> T AppSettings::value(SettingKey key) const
{
    Q_ASSERT(keptAs<T>(settingDefinition(key).form));
    return decode<T>(storedForm(key), settingDefinition(key));
}

template <typename T> void AppSettings::setValue(SettingKey key, const T& newValue)
{
    if (value<T>(key) != newValue) {
        write(key, encode(newValue));
    }
}

bool AppSettings::playSounds() const
{
    return value<bool>(SettingKey::playSounds);
}
void AppSettings::setPlaySounds(bool value)
{
    setValue(SettingKey::playSounds, value);
}

bool AppSettings::showNotifications() const
{
    return value<bool>(SettingKey::showNotifications);
}
void AppSettings::setShowNotifications(bool value)
{
    setValue(SettingKey::showNotifications, value);
}

bool AppSettings::submitAndClose() const
{
    return value<bool>(SettingKey::submitAndClose);
}
void AppSettings::setSubmitAndClose(bool value)
{
    setValue(SettingKey::submitAndClose, value);
}

QString AppSettings::openAIToken() const
{
    return value<QString>(SettingKey::openAIToken);
}
void AppSettings::setOpenAIToken(const QString& value)
{
    setValue(SettingKey::openAIToken, value);
}

QString AppSettings::googleGeminiToken() const
{
    return value<QString>(SettingKey::googleGeminiToken);
}
void AppSettings::setGoogleGeminiToken(const QString& value)
{
    setValue(SettingKey::googleGeminiToken, value);
}

bool AppSettings::ollamaEnabled() const
{
    return value<bool>(SettingKey::ollamaEnabled);
}
void AppSettings::setOllamaEnabled(bool value)
{
    setValue(SettingKey::ollamaEnabled, value);
}

QString AppSettings::ollamaURL() const
{
    return value<QString>(SettingKey::ollamaURL);
}
void AppSettings::setOllamaURL(const QString& value)
{
    setValue(SettingKey::ollamaURL, value);
}

QString AppSettings::defaultOllamaURL()
{
    return settingDefinition(SettingKey::ollamaURL).defaultValue.toString();
}

QString AppSettings::ollamaModel() const
{
    return value<QString>(SettingKey::ollamaModel);
}
void AppSettings::setOllamaModel(const QString& value)
{
    setValue(SettingKey::ollamaModel, value);
}

QString AppSettings::userId() const
{
    return value<QString>(SettingKey::userId);
}
void AppSettings::setUserId(const QString& value)
{
    setValue(SettingKey::userId, value);
}

Model AppSettings::model() const
{
    return value<Model>(SettingKey::model);
}
void AppSettings::setModel(Model value)
{
    setValue(SettingKey::model, value);
}

EmbeddingsModel AppSettings::embeddingModel() const
{
    return value<EmbeddingsModel>(SettingKey::embeddingModel);
}
void AppSettings::setEmbeddingModel(EmbeddingsModel value)
{
    setValue(SettingKey::embeddingModel, value);
}

AudioModel AppSettings::audioModel() const
{
    return value<AudioModel>(SettingKey::audioModel);
}
void AppSettings::setAudioModel(AudioModel value)
{
    setValue(SettingKey::audioModel, value);
}

VisionModel AppSettings::visionModel() const
{
    return value<VisionModel>(SettingKey::visionModel);
}
void AppSettings::setVisionModel(VisionModel value)
{
    setValue(SettingKey::visionModel, value);
}

Temperature AppSettings::temperature() const
{
    return value<Temperature>(SettingKey::temperature);
}
void AppSettings::setTemperature(Temperature value)
{
    setValue(SettingKey::temperature, value);
}

QString AppSettings::customPrompt() const
{
    return value<QString>(SettingKey::customPrompt);
}
void AppSettings::setCustomPrompt(const QString& value)
{
    setValue(SettingKey::customPrompt, value);
}

std::optional<QString> AppSettings::lastUsedMenuPrompt() const
{
    return value<std::optional<QString>>(SettingKey::lastUsedMenuPrompt);
}
void AppSettings::setLastUsedMenuPrompt(const std::optional<QString>& value)
{
    setValue(SettingKey::lastUsedMenuPrompt, value);
}

std::optional<QString> AppSettings::lastUsedMenuPromptName() const
{
    return value<std::optional<QString>>(SettingKey::lastUsedMenuPromptName);
}
void AppSettings::setLastUsedMenuPromptName(const std::optional<QString>& value)
{
    setValue(SettingKey::lastUsedMenuPromptName, value);
}

std::optional<bool> AppSettings::lastUsedMenuPromptCreativity() const
{
    return value<std::optional<bool>>(SettingKey::lastUsedMenuPromptCreativity);
}
void AppSettings::setLastUsedMenuPromptCreativity(std::optional<bool> value)
{
    setValue(SettingKey::lastUsedMenuPromptCreativity, value);
}

std::optional<QString> AppSettings::lastUsedPrompt() const
{
    return value<std::optional<QString>>(SettingKey::lastUsedPrompt);
}
void AppSettings::setLastUsedPrompt(const std::optional<QString>& value)
{
    setValue(SettingKey::lastUsedPrompt, value);
}

std::optional<QString> AppSettings::lastUsedPromptName() const
{
    return value<std::optional<QString>>(SettingKey::lastUsedPromptName);
}
void AppSettings::setLastUsedPromptName(const std::optional<QString>& value)
{
    setValue(SettingKey::lastUsedPromptName, value);
}

QStringList AppSettings::qaRecent() const
{
    return value<QStringList>(SettingKey::qaRecent);
}
void AppSettings::setQaRecent(const QStringList& value)
{
    setValue(SettingKey::qaRecent, value);
}

QString AppSettings::casualSample() const
{
    return value<QString>(SettingKey::casualSample);
}
void AppSettings::setCasualSample(const QString& value)
{
    setValue(SettingKey::casualSample, value);
}

QString AppSettings::professionalSample() const
{
    return value<QString>(SettingKey::professionalSample);
}
void AppSettings::setProfessionalSample(const QString& value)
{
    setValue(SettingKey::professionalSample, value);
}

bool AppSettings::hasKeys() const
{
    // Ollama first: it needs no token, so its answer does not open the keyring.
    return hasCredentials(Provider::ollama) || hasCredentials(Provider::openai) || hasCredentials(Provider::google);
}

bool AppSettings::hasCredentials(Provider provider) const
{
    switch (provider) {
    case Provider::openai:
        return openAIToken().startsWith(openAIKeyPrefix);
    case Provider::google:
        return googleGeminiToken().startsWith(googleKeyPrefix);
    case Provider::ollama:
        return ollamaEnabled() && !ollamaURL().isEmpty() && !ollamaModel().isEmpty();
    case Provider::apple:
        return true;
    }
    Q_UNREACHABLE();
}

bool AppSettings::isAvailable(Model model) const
{
    return hasCredentials(info(model).provider);
}

bool AppSettings::isAvailable(EmbeddingsModel model) const
{
    return hasCredentials(info(model).provider);
}

bool AppSettings::isAvailable(AudioModel model) const
{
    return info(model).provider != Provider::openai || hasCredentials(Provider::openai);
}

bool AppSettings::isAvailable(VisionModel /*model*/) const
{
    return true;
}

QList<VisionModel> AppSettings::availableVisionModels(const QList<VisionModel>& models) const
{
    QList<VisionModel> available;
    for (const VisionModel model : models) {
        if (isAvailable(model)) {
            available.append(model);
        }
    }
    return available;
}

QList<AudioModel> AppSettings::availableAudioModels(const QList<AudioModel>& models) const
{
    QList<AudioModel> available;
    for (const AudioModel model : models) {
        if (isAvailable(model)) {
            available.append(model);
        }
    }
    return available;
}

Model AppSettings::menuPromptModel() const
{
    const Model chosen = model();
    return chosen == Model::gpt4 || chosen == Model::gpt4Turbo ? Model::gpt35Turbo : chosen;
}

void AppSettings::addQARecent(const QString& question)
{
    QStringList recent = qaRecent();
    if (recent.contains(question)) {
        return;
    }
    recent.append(question);
    if (recent.size() > qaRecentLimit) {
        recent = recent.mid(recent.size() - qaRecentKept);
    }
    setQaRecent(recent);
}

void AppSettings::whenTokensKnown(QObject* context, std::function<void()> work)
{
    TokenStore::instance().whenSettled(context, std::move(work));
}

void AppSettings::showSettingsWindow(std::optional<Provider> toSetUp)
{
    WindowOpener::showWindow(WindowId::settings,
                             toSetUp && carriesToken(*toSetUp) ? WindowId::tokensSection : QString());
}

} // namespace quillwork
