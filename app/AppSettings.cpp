#include "app/AppSettings.h"

#include "app/Log.h"
#include "app/SettingsLocation.h"
#include "app/TokenStore.h"
#include "app/WindowOpener.h"
#include "services/clients/OllamaClient.h"
#include "services/network/HttpExchange.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QSettings>

namespace quillwork {

namespace {

// The OpenAI secret-key and Google API-key prefixes: only these are checked, nothing is sent to verify a key.
const QString openAIKeyPrefix = QStringLiteral("sk-");
const QString googleKeyPrefix = QStringLiteral("AI");

const QString localOllamaURL = QStringLiteral("http://localhost:11434");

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

// Asking an Ollama server for its models is quick or fails: a picker is waiting for the answer.
constexpr std::chrono::milliseconds ollamaModelsTimeout{15'000};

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

} // namespace

AppSettings::AppSettings(QObject* parent)
    : QObject(parent)
    , m_filePath(settingsFilePath())
{}

// Each access opens its own QSettings: QSettings is reentrant (not thread-safe), and Qt shares one cache per file
// among them, so every instance, on any thread, sees every write at once.
QVariant AppSettings::stored(const QString& key) const
{
    const QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(key);
}

void AppSettings::store(const QString& key, const QVariant& value)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    Q_EMIT changed();
}

void AppSettings::remove(const QString& key)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
    Q_EMIT changed();
}

QString AppSettings::storedString(const QString& key, const QString& fallback) const
{
    const QVariant value = stored(key);
    return value.isValid() ? value.toString() : fallback;
}

bool AppSettings::storedBool(const QString& key, bool fallback) const
{
    const QVariant value = stored(key);
    return value.isValid() ? value.toBool() : fallback;
}

std::optional<QString> AppSettings::storedOptionalString(const QString& key) const
{
    const QVariant value = stored(key);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void AppSettings::storeOptionalString(const QString& key, const std::optional<QString>& value)
{
    if (value) {
        store(key, *value);
    } else {
        remove(key);
    }
}

template <typename Enum> Enum AppSettings::storedEnum(const QString& key, Enum fallback) const
{
    const QVariant value = stored(key);
    return value.isValid() ? fromRawValue<Enum>(value.toString()).value_or(fallback) : fallback;
}

bool AppSettings::playSounds() const
{
    return storedBool(QStringLiteral("playSounds"), true);
}
void AppSettings::setPlaySounds(bool value)
{
    store(QStringLiteral("playSounds"), value);
}

bool AppSettings::showNotifications() const
{
    return storedBool(QStringLiteral("showNotifications"), true);
}
void AppSettings::setShowNotifications(bool value)
{
    store(QStringLiteral("showNotifications"), value);
}

bool AppSettings::submitAndClose() const
{
    return storedBool(QStringLiteral("submitAndClose"), true);
}
void AppSettings::setSubmitAndClose(bool value)
{
    store(QStringLiteral("submitAndClose"), value);
}

QString AppSettings::openAIToken() const
{
    return TokenStore::instance().token(QStringLiteral("openAIToken"));
}
void AppSettings::setOpenAIToken(const QString& value)
{
    TokenStore::instance().setToken(QStringLiteral("openAIToken"), value);
    Q_EMIT changed();
}

QString AppSettings::googleGeminiToken() const
{
    return TokenStore::instance().token(QStringLiteral("googleGeminiToken"));
}
void AppSettings::setGoogleGeminiToken(const QString& value)
{
    TokenStore::instance().setToken(QStringLiteral("googleGeminiToken"), value);
    Q_EMIT changed();
}

bool AppSettings::ollamaEnabled() const
{
    return storedBool(QStringLiteral("ollamaEnabled"), false);
}
void AppSettings::setOllamaEnabled(bool value)
{
    store(QStringLiteral("ollamaEnabled"), value);
}

QString AppSettings::ollamaURL() const
{
    return storedString(QStringLiteral("ollamaURL"), localOllamaURL);
}
QString AppSettings::defaultOllamaURL()
{
    return localOllamaURL;
}
void AppSettings::setOllamaURL(const QString& value)
{
    store(QStringLiteral("ollamaURL"), value);
}

QString AppSettings::ollamaModel() const
{
    return storedString(QStringLiteral("ollamaModel"), QString());
}
void AppSettings::setOllamaModel(const QString& value)
{
    store(QStringLiteral("ollamaModel"), value);
}

QString AppSettings::userId() const
{
    return storedString(QStringLiteral("userId"), QString());
}
void AppSettings::setUserId(const QString& value)
{
    store(QStringLiteral("userId"), value);
}

Model AppSettings::model() const
{
    return storedEnum(QStringLiteral("model"), Model::gpt35Turbo);
}
void AppSettings::setModel(Model value)
{
    store(QStringLiteral("model"), rawValue(value));
}

EmbeddingsModel AppSettings::embeddingModel() const
{
    return storedEnum(QStringLiteral("embeddingModel"), EmbeddingsModel::native);
}
void AppSettings::setEmbeddingModel(EmbeddingsModel value)
{
    store(QStringLiteral("embeddingModel"), rawValue(value));
}

AudioModel AppSettings::audioModel() const
{
    return storedEnum(QStringLiteral("audioModel"), AudioModel::apple);
}
void AppSettings::setAudioModel(AudioModel value)
{
    store(QStringLiteral("audioModel"), rawValue(value));
}

VisionModel AppSettings::visionModel() const
{
    return storedEnum(QStringLiteral("visionModel"), VisionModel::apple);
}
void AppSettings::setVisionModel(VisionModel value)
{
    store(QStringLiteral("visionModel"), rawValue(value));
}

Temperature AppSettings::temperature() const
{
    return storedEnum(QStringLiteral("temperature"), Temperature::mediumHigh);
}
void AppSettings::setTemperature(Temperature value)
{
    store(QStringLiteral("temperature"), rawValue(value));
}

QString AppSettings::customPrompt() const
{
    return storedString(QStringLiteral("customPrompt"), defaultCustomPrompt);
}
void AppSettings::setCustomPrompt(const QString& value)
{
    store(QStringLiteral("customPrompt"), value);
}

std::optional<QString> AppSettings::lastUsedMenuPrompt() const
{
    return storedOptionalString(QStringLiteral("lastUsedMenuPrompt"));
}
void AppSettings::setLastUsedMenuPrompt(const std::optional<QString>& value)
{
    storeOptionalString(QStringLiteral("lastUsedMenuPrompt"), value);
}

std::optional<QString> AppSettings::lastUsedMenuPromptName() const
{
    return storedOptionalString(QStringLiteral("lastUsedMenuPromptName"));
}
void AppSettings::setLastUsedMenuPromptName(const std::optional<QString>& value)
{
    storeOptionalString(QStringLiteral("lastUsedMenuPromptName"), value);
}

std::optional<bool> AppSettings::lastUsedMenuPromptCreativity() const
{
    const QVariant value = stored(QStringLiteral("lastUsedMenuPromptCreativity"));
    return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
}
void AppSettings::setLastUsedMenuPromptCreativity(std::optional<bool> value)
{
    if (value) {
        store(QStringLiteral("lastUsedMenuPromptCreativity"), *value);
    } else {
        remove(QStringLiteral("lastUsedMenuPromptCreativity"));
    }
}

std::optional<QString> AppSettings::lastUsedPrompt() const
{
    return storedOptionalString(QStringLiteral("lastUsedPrompt"));
}
void AppSettings::setLastUsedPrompt(const std::optional<QString>& value)
{
    storeOptionalString(QStringLiteral("lastUsedPrompt"), value);
}

std::optional<QString> AppSettings::lastUsedPromptName() const
{
    return storedOptionalString(QStringLiteral("lastUsedPromptName"));
}
void AppSettings::setLastUsedPromptName(const std::optional<QString>& value)
{
    storeOptionalString(QStringLiteral("lastUsedPromptName"), value);
}

QStringList AppSettings::qaRecent() const
{
    return decodeStringList(storedString(QStringLiteral("qaRecent"), QStringLiteral("[]"))).value_or(QStringList());
}
void AppSettings::setQaRecent(const QStringList& value)
{
    store(QStringLiteral("qaRecent"), encodeStringList(value));
}

QString AppSettings::casualSample() const
{
    return storedString(QStringLiteral("casualSample"), defaultCasualSample);
}
void AppSettings::setCasualSample(const QString& value)
{
    store(QStringLiteral("casualSample"), value);
}

QString AppSettings::professionalSample() const
{
    return storedString(QStringLiteral("professionalSample"), defaultProfessionalSample);
}
void AppSettings::setProfessionalSample(const QString& value)
{
    store(QStringLiteral("professionalSample"), value);
}

bool AppSettings::hasKeys() const
{
    return hasCredentials(Provider::openai) || hasCredentials(Provider::google) || hasCredentials(Provider::ollama);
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

QFuture<std::optional<QStringList>> AppSettings::fetchOllamaModels(QNetworkAccessManager& network) const
{
    auto promise = std::make_shared<QPromise<std::optional<QStringList>>>();
    promise->start();
    const auto deliver = [promise](const std::optional<QStringList>& models) {
        promise->addResult(models);
        promise->finish();
    };
    const auto fail = [deliver](const QString& error) {
        logLine(QStringLiteral("Ollama models error: ") + error);
        deliver(std::nullopt);
    };
    const QString setting = ollamaURL();
    const QUrl baseUrl = OllamaClient::baseUrlFrom(setting);
    if (baseUrl.isEmpty()) {
        fail(QStringLiteral("no server address in \"%1\"").arg(setting));
        return promise->future();
    }
    const OllamaClient client(network, baseUrl, ollamaModelsTimeout);
    auto* exchange = new HttpExchange(network, client.request(QStringLiteral("/api/tags")), "GET", {},
                                      ollamaModelsTimeout, HttpExchange::Delivery::WholeBody, nullptr);
    QObject::connect(exchange, &HttpExchange::succeeded, exchange, [exchange, deliver, fail](const QByteArray& body) {
        exchange->deleteLater();
        const QJsonValue models = QJsonDocument::fromJson(body).object().value(QStringLiteral("models"));
        if (!models.isArray()) {
            fail(QStringLiteral("the server's answer lists no models"));
            return;
        }
        QStringList names;
        for (const QJsonValue& model : models.toArray()) {
            names.append(model.toObject().value(QStringLiteral("name")).toString());
        }
        deliver(names);
    });
    QObject::connect(exchange, &HttpExchange::failed, exchange, [exchange, fail](const NetworkError& error) {
        exchange->deleteLater();
        fail(error.message);
    });
    return promise->future();
}

void AppSettings::showWindow(const QString& id)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [id] {
            if (WindowOpener* opener = WindowOpener::installed()) {
                opener->openWindow(id);
            }
        },
        Qt::QueuedConnection);
}

bool AppSettings::isLoading() const
{
    return m_isLoading;
}

void AppSettings::setLoading(bool loading)
{
    QMetaObject::invokeMethod(
        this,
        [this, loading] {
            m_isLoading = loading;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

} // namespace quillwork
