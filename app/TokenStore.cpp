#include "app/TokenStore.h"

#include "app/SettingsTable.h"
#include "base/BuildSettings.h"
#include "base/Log.h"
#include "base/SettingsLocation.h"
#include "base/SettingsWrite.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/OwnFile.h"
#include "vectorvault/stores/StoredFile.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSettings>
#include <QTimer>

#include <algorithm>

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

constexpr int keyringAnswerTimeoutMs = 30'000;

// In the settings file: whether the keyring holds tokens of ours, so that it is to be read.
const QString keyringHoldsTokensKey = QStringLiteral("tokensInKeyring");

// Builds before that record kept tokens in the keyring without saying so. Where one has run (every start leaves a
// user id) and the record is missing, the keyring is read once to find out; on the first start here it holds nothing
// of ours, and that is recorded at once, so a user who never stores a token is never asked.
bool keyringMayHoldTokens(TokenStore::Keyring keyring)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    if (settings.contains(keyringHoldsTokensKey)) {
        return settings.value(keyringHoldsTokensKey).toBool();
    }
    if (settings.contains(settingDefinition(SettingKey::userId).name)) {
        return true;
    }
    if (keyring == TokenStore::Keyring::Ask) {
        settings.setValue(keyringHoldsTokensKey, false);
        writeSettingsNow(settings, keyringHoldsTokensKey);
    }
    return false;
}

// Two tokens take a few hundred bytes: anything far larger is no file of ours.
constexpr qint64 maximumFileSize = 1 << 20;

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
    abandonKeyringJobs();
    m_filePath = settingsFolder() + QStringLiteral("/tokens.json");
    m_keyringSkipped = keyring == Keyring::Skip;
    m_keyringRequested = false;
    m_keyringRead = false;
    m_keyringGivenUp = false;
    m_place = Place::Undecided;
    m_inKeyring.clear();
    {
        const QMutexLocker locker(&m_mutex);
        m_tokens.clear();
    }
    setFileError(QString());
    // A save killed before its rename left a copy of the tokens beside the file, which no later save would remove;
    // none is under way while the store loads.
    vectorvault::AtomicFile::removeLeftovers(m_filePath);
    readFallbackFile();
    m_usesKeyring = keyringMayHoldTokens(keyring) || !m_fileTokens.isEmpty();
    // Keyring jobs left at exit would be destroyed after the application object, whose D-Bus connection they use.
    if (const QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &TokenStore::abandonKeyringJobs,
                Qt::UniqueConnection);
    }
    if (m_keyringSkipped) {
        setPlace(Place::File);
        settle();
    }
}

QString TokenStore::token(const QString& key) const
{
    openKeyringSoon();
    const QMutexLocker locker(&m_mutex);
    return m_tokens.value(key);
}

void TokenStore::whenSettled(QObject* context, std::function<void()> work)
{
    if (isSettled()) {
        work();
        return;
    }
    m_waiting.append({context, std::move(work)});
    openKeyringSoon();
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
    setInKeyring(key, false);
    if (!m_usesKeyring && !m_keyringSkipped && !value.isEmpty()) {
        // The first token to keep: the keyring holds nothing of ours that a read could miss.
        m_usesKeyring = true;
        m_keyringRequested = true;
        m_keyringRead = true;
    }
    if (m_place == Place::File || m_keyringGivenUp || !m_usesKeyring) {
        keepInFile(key, value);
    } else {
        openKeyringSoon();
        storeInKeyring(key, value);
    }
}

// Readers may be on any thread; the keyring is asked from the main thread.
void TokenStore::openKeyringSoon() const
{
    if (m_keyringSkipped || !m_usesKeyring || m_keyringRequested.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(const_cast<TokenStore*>(this), &TokenStore::openKeyring, Qt::QueuedConnection);
}

void TokenStore::openKeyring()
{
    if (!m_keyringGivenUp && !m_keyringRead) {
        askKeyring(0);
    }
}

bool TokenStore::isSettled() const
{
    return m_keyringSkipped || !m_usesKeyring || m_keyringGivenUp || m_keyringRead;
}

void TokenStore::settle()
{
    if (!isSettled()) {
        return;
    }
    for (const auto& [context, work] : std::exchange(m_waiting, {})) {
        if (context) {
            work();
        }
    }
}

// One key after the other: a keyring that asks the user a question asks it once, not once per key.
void TokenStore::askKeyring(qsizetype keyIndex)
{
    if (keyIndex == tokenKeys().size()) {
        m_keyringRead = true;
        rememberWhetherKeyringHoldsTokens();
        Q_EMIT keyringRead();
        settle();
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(keyringService(), this);
    job->setKey(tokenKeys().at(keyIndex));
    job->setInsecureFallback(false);
    const int generation = m_generations.value(tokenKeys().at(keyIndex));
    connect(job, &QKeychain::Job::finished, this,
            [this, keyIndex, generation](QKeychain::Job* finished) { onKeyringRead(finished, keyIndex, generation); });
    startKeyringJob(job);
}

void TokenStore::startKeyringJob(QKeychain::Job* job)
{
    m_jobs.append(job);
    // A wallet service may wait for the user for good; past this the keyring counts as not answering.
    QTimer::singleShot(keyringAnswerTimeoutMs, job, [this, job] {
        if (!m_jobs.contains(job)) {
            return;
        }
        logLine(QStringLiteral("=> The keyring did not answer within %1 s.").arg(keyringAnswerTimeoutMs / 1000));
        giveUpKeyring();
    });
    job->start();
}

void TokenStore::giveUpKeyring()
{
    m_keyringGivenUp = true;
    stopWaitingForKeyring();
    setPlace(Place::File);
    settle();
}

// The requests are left to end on their own (each one deletes itself once answered): QtKeychain's Secret Service
// road hands libsecret the request itself, and libsecret calls back into it however late the answer comes, a prompt
// the user answers minutes later included.
void TokenStore::stopWaitingForKeyring()
{
    bool keptInFile = false;
    m_unansweredJobs.removeAll(nullptr);
    for (const QPointer<QKeychain::Job>& job : std::exchange(m_jobs, {})) {
        if (!job) {
            continue;
        }
        // A token on its way into the keyring stays in the file instead of being lost, and so does the clearing of
        // one on its way out, so that the keyring's token never comes back.
        if (const QVariant key = job->property("quillworkTokenKey"); key.isValid()) {
            keepInFileForNow(key.toString());
            keptInFile = true;
        }
        job->disconnect(this);
        m_unansweredJobs.append(job);
    }
    if (keptInFile) {
        writeFallbackFile();
    }
}

// At quit, once no event loop is left to deliver their answers, and at a new load (the program loads once, before
// any request).
void TokenStore::abandonKeyringJobs()
{
    stopWaitingForKeyring();
    for (const QPointer<QKeychain::Job>& job : std::exchange(m_unansweredJobs, {})) {
        delete job.data();
    }
}

TokenStore::Place TokenStore::place() const
{
    return m_place;
}

TokenStore::Place TokenStore::placeOf(const QString& key) const
{
    if (m_fileTokens.contains(key)) {
        return m_fileError.isEmpty() ? Place::File : Place::Unsaved;
    }
    return m_inKeyring.contains(key) ? Place::Keyring : Place::Undecided;
}

bool TokenStore::usesKeyring() const
{
    return m_usesKeyring;
}

QString TokenStore::fallbackFilePath() const
{
    return m_filePath;
}

void TokenStore::readFallbackFile()
{
    m_fileTokens.clear();
    QByteArray contents;
    try {
        if (!vectorvault::OwnFile::exists(m_filePath, vectorvault::OwnFile::Use::Reading)) {
            return;
        }
        // A copy restored from a backup may have come back readable by others: it is closed at once.
        const std::unique_ptr<QFile> file = vectorvault::OwnFile::openPrivately(m_filePath);
        contents = vectorvault::StoredFile::readAtMost(*file, maximumFileSize);
    } catch (const vectorvault::VectorvaultError& error) {
        // Another user's file, a FIFO or a folder is left as it is; every later write is refused as well.
        logLine(QStringLiteral("Error(TokenStore,reading): %1").arg(error.message()));
        return;
    }
    const QJsonObject stored = QJsonDocument::fromJson(contents).object();
    const QMutexLocker locker(&m_mutex);
    for (const QString& key : tokenKeys()) {
        const QString value = stored.value(key).toString();
        // An empty one records a token cleared while the keyring was away: no token, as every build reads it.
        if (stored.value(key).isString()) {
            m_fileTokens.insert(key, value);
            m_tokens.insert(key, value);
        }
    }
}

void TokenStore::writeFallbackFile()
{
    try {
        if (m_fileTokens.isEmpty()) {
            removeFallbackFile();
        } else {
            QJsonObject stored;
            for (auto it = m_fileTokens.cbegin(); it != m_fileTokens.cend(); ++it) {
                stored.insert(it.key(), it.value());
            }
            QDir().mkpath(QFileInfo(m_filePath).absolutePath());
            vectorvault::AtomicFile::write(m_filePath, QJsonDocument(stored).toJson(QJsonDocument::Compact),
                                           vectorvault::AtomicFile::Mode::OwnerOnly);
        }
        setFileError(QString());
    } catch (const vectorvault::VectorvaultError& error) {
        setFileError(error.message());
    }
    Q_EMIT tokenPlacesChanged();
}

void TokenStore::removeFallbackFile()
{
    // Removing a link would leave the tokens in the file it leads to: that file is emptied, and the link stays.
    if (QFileInfo(m_filePath).isSymLink()) {
        vectorvault::AtomicFile::write(m_filePath, "{}", vectorvault::AtomicFile::Mode::OwnerOnly);
        return;
    }
    QFile file(m_filePath);
    if (vectorvault::OwnFile::exists(m_filePath, vectorvault::OwnFile::Use::Writing) && !file.remove()) {
        throw vectorvault::VectorvaultError(
            QStringLiteral("Failed to remove %1: %2").arg(m_filePath, file.errorString()));
    }
}

void TokenStore::setFileError(const QString& error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("Error(TokenStore,writing): %1").arg(error));
    }
    if (m_fileError != error) {
        m_fileError = error;
        Q_EMIT fileErrorChanged(error);
    }
}

QString TokenStore::fileError() const
{
    return m_fileError;
}

void TokenStore::keepInFile(const QString& key, const QString& value)
{
    if (!value.isEmpty()) {
        m_fileTokens.insert(key, value);
        writeFallbackFile();
    } else if (m_usesKeyring && !m_keyringSkipped && keyringMayHoldTokens(Keyring::Ask)) {
        // The keyring may hold a token under the key, and is not asked now: the file records the clearing. Where it
        // holds none of ours, nothing is recorded, so that it is not opened again only to delete nothing.
        keepInFileForNow(key);
        writeFallbackFile();
    } else {
        removeFromFile(key);
    }
}

void TokenStore::removeFromFile(const QString& key)
{
    if (m_fileTokens.remove(key) > 0) {
        writeFallbackFile();
    }
}

void TokenStore::onKeyringRead(QKeychain::Job* job, qsizetype keyIndex, int generation)
{
    m_jobs.removeAll(job);
    if (keyringIsMissing(job->error())) {
        giveUpKeyring();
        return;
    }
    setPlace(Place::Keyring);
    const QString& key = tokenKeys().at(keyIndex);
    if (generation == m_generations.value(key)) {
        if (m_fileTokens.contains(key)) {
            // Kept in the file while no keyring answered, so newer than anything the keyring holds under the key:
            // the keyring answers now, so the token moves there, or the keyring's one is deleted if it was cleared.
            logLine(
                m_fileTokens.value(key).isEmpty()
                    ? QStringLiteral("=> %1, cleared while no keyring answered, is deleted from the keyring.").arg(key)
                    : QStringLiteral("=> %1, kept in %2 while no keyring answered, is moved into the keyring.")
                          .arg(key, m_filePath));
            storeInKeyring(key, m_fileTokens.value(key));
        } else if (job->error() == QKeychain::NoError) {
            {
                const QMutexLocker locker(&m_mutex);
                m_tokens.insert(key, static_cast<QKeychain::ReadPasswordJob*>(job)->textData());
            }
            setInKeyring(key, true);
        }
    }
    askKeyring(keyIndex + 1);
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
    job->setProperty("quillworkTokenKey", key);
    job->setKey(key);
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, value](QKeychain::Job* finished) { onKeyringStored(finished, key, value); });
    startKeyringJob(job);
}

void TokenStore::onKeyringStored(QKeychain::Job* job, const QString& key, const QString& value)
{
    m_jobs.removeAll(job);
    if (keyringIsMissing(job->error())) {
        keepInFileForNow(key);
        writeFallbackFile();
        giveUpKeyring();
        return;
    }
    bool held = false;
    setPlace(Place::Keyring);
    {
        const QMutexLocker locker(&m_mutex);
        held = !value.isEmpty() && value == m_tokens.value(key);
    }
    setInKeyring(key, held);
    removeFromFile(key);
    rememberWhetherKeyringHoldsTokens();
}

// The keyring has not taken the token in use under the key: the file keeps it (once written) until a load where
// the keyring answers. A cleared token is kept as an empty one, so that the keyring's is deleted then instead of
// coming back. Every key typed asked the keyring once, so the log says it once for the token in use.
void TokenStore::keepInFileForNow(const QString& key)
{
    QString token;
    {
        const QMutexLocker locker(&m_mutex);
        token = m_tokens.value(key);
    }
    if (m_fileTokens.contains(key) && m_fileTokens.value(key) == token) {
        return;
    }
    m_fileTokens.insert(key, token);
    logLine(
        token.isEmpty()
            ? QStringLiteral("=> The keyring did not delete %1: its clearing is kept in %2, and the keyring's token "
                             "is deleted at a start where the keyring answers.")
                  .arg(key, m_filePath)
            : QStringLiteral("=> The keyring did not take %1: it is kept in %2, readable by you only, and moved "
                             "into the keyring at a start where the keyring answers.")
                  .arg(key, m_filePath));
}

void TokenStore::setInKeyring(const QString& key, bool held)
{
    if (m_inKeyring.contains(key) == held) {
        return;
    }
    if (held) {
        m_inKeyring.insert(key);
    } else {
        m_inKeyring.remove(key);
    }
    Q_EMIT tokenPlacesChanged();
}

void TokenStore::rememberWhetherKeyringHoldsTokens()
{
    bool holds = false;
    {
        const QMutexLocker locker(&m_mutex);
        holds = std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const QString& token) { return !token.isEmpty(); });
    }
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    if (!settings.contains(keyringHoldsTokensKey) || settings.value(keyringHoldsTokensKey).toBool() != holds) {
        settings.setValue(keyringHoldsTokensKey, holds);
        writeSettingsNow(settings, keyringHoldsTokensKey);
    }
}

void TokenStore::setPlace(Place place)
{
    if (m_place == place) {
        return;
    }
    m_place = place;
    if (place == Place::File && !m_keyringSkipped) {
        logLine(QStringLiteral("=> No keyring answered: API tokens entered now are kept in %1, readable by you only.")
                    .arg(m_filePath));
    }
    Q_EMIT placeChanged(place);
}

} // namespace quillwork
