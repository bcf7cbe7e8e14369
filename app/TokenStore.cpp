#include "app/TokenStore.h"

#include "app/BuildSettings.h"
#include "app/Log.h"
#include "app/SettingsLocation.h"

#include <qt6keychain/keychain.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include <sys/stat.h>

namespace quillwork {

namespace {

QString keyringService()
{
    return QString::fromLatin1(buildSettings::applicationId);
}

bool keyringIsMissing(QKeychain::Error error)
{
    return error != QKeychain::NoError && error != QKeychain::EntryNotFound;
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TokenStore& TokenStore::instance()
{
    static TokenStore store;
    return store;
}

const QStringList& TokenStore::tokenKeys()
{
    static const QStringList keys{QStringLiteral("openAIToken"), QStringLiteral("googleGeminiToken")};
    return keys;
}

TokenStore::TokenStore() = default;

void TokenStore::load(Keyring keyring)
{
    m_filePath = settingsFolder() + QStringLiteral("/tokens.json");
    m_keyringSkipped = keyring == Keyring::Skip;
    m_place = Place::Undecided;
    {
        const QMutexLocker locker(&m_mutex);
        m_tokens.clear();
    }
    readFallbackFile();
    if (m_keyringSkipped) {
        setPlace(Place::File);
        return;
    }
    for (const QString& key : tokenKeys()) {
        askKeyring(key);
    }
}

QString TokenStore::token(const QString& key) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tokens.value(key);
}

void TokenStore::setToken(const QString& key, const QString& value)
{
    {
        const QMutexLocker locker(&m_mutex);
        if (m_tokens.value(key) == value) {
            return;
        }
        m_tokens.insert(key, value);
    }
    ++m_generations[key];
    if (m_place == Place::File) {
        keepInFile(key, value);
    } else {
        storeInKeyring(key, value);
    }
}

TokenStore::Place TokenStore::place() const
{
    return m_place;
}

QString TokenStore::fallbackFilePath() const
{
    return m_filePath;
}

void TokenStore::readFallbackFile()
{
    m_fileTokens.clear();
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    // A copy restored from a backup may have come back readable by others: close that at once.
    if ((file.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
        file.setPermissions(ownerOnly);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("Error(TokenStore,reading): %1").arg(file.errorString()));
        return;
    }
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    const QMutexLocker locker(&m_mutex);
    for (const QString& key : tokenKeys()) {
        const QString value = stored.value(key).toString();
        if (!value.isEmpty()) {
            m_fileTokens.insert(key, value);
            m_tokens.insert(key, value);
        }
    }
}

void TokenStore::writeFallbackFile()
{
    if (m_fileTokens.isEmpty()) {
        QFile::remove(m_filePath);
        return;
    }
    QJsonObject stored;
    for (auto it = m_fileTokens.cbegin(); it != m_fileTokens.cend(); ++it) {
        stored.insert(it.key(), it.value());
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // The mode is set on the new file before a byte of the secret is written into it.
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 ||
        file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        logLine(QStringLiteral("Error(TokenStore,writing): %1").arg(file.errorString()));
    }
}

void TokenStore::keepInFile(const QString& key, const QString& value)
{
    if (value.isEmpty()) {
        if (m_fileTokens.remove(key) == 0) {
            return;
        }
    } else {
        m_fileTokens.insert(key, value);
    }
    writeFallbackFile();
}

void TokenStore::askKeyring(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(keyringService(), this);
    job->setKey(key);
    job->setInsecureFallback(false);
    const int generation = m_generations.value(key);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, generation](QKeychain::Job* finished) { onKeyringRead(finished, key, generation); });
    job->start();
}

void TokenStore::onKeyringRead(QKeychain::Job* job, const QString& key, int generation)
{
    if (keyringIsMissing(job->error())) {
        setPlace(Place::File);
        return;
    }
    setPlace(Place::Keyring);
    if (generation != m_generations.value(key)) {
        return;
    }
    if (job->error() == QKeychain::NoError) {
        const QMutexLocker locker(&m_mutex);
        m_tokens.insert(key, static_cast<QKeychain::ReadPasswordJob*>(job)->textData());
    } else if (m_fileTokens.contains(key)) {
        // Kept in the file while no keyring answered: the keyring answers now, so the token moves there.
        storeInKeyring(key, m_fileTokens.value(key));
    }
}

void TokenStore::storeInKeyring(const QString& key, const QString& value)
{
    QKeychain::Job* job = nullptr;
    if (value.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(keyringService(), this);
    } else {
        auto* write = new QKeychain::WritePasswordJob(keyringService(), this);
        write->setTextData(value);
        job = write;
    }
    job->setKey(key);
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, value](QKeychain::Job* finished) { onKeyringStored(finished, key, value); });
    job->start();
}

void TokenStore::onKeyringStored(QKeychain::Job* job, const QString& key, const QString& value)
{
    if (keyringIsMissing(job->error())) {
        setPlace(Place::File);
        keepInFile(key, value);
        return;
    }
    setPlace(Place::Keyring);
    keepInFile(key, QString());
}

void TokenStore::setPlace(Place place)
{
    // Once the keyring has answered, one failed call does not move the other tokens out of it.
    if (m_place == place || (m_place == Place::Keyring && place == Place::File)) {
        return;
    }
    m_place = place;
    if (place == Place::File && !m_keyringSkipped) {
        logLine(
            QStringLiteral("=> No keyring answered: API tokens are kept in %1, readable by you only.").arg(m_filePath));
    }
    Q_EMIT placeChanged(place);
}

} // namespace quillwork
