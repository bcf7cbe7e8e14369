#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <cstdint>

namespace QKeychain {
class Job;
}

namespace quillwork {

// The API tokens ("openAIToken", "googleGeminiToken"): kept in the desktop keyring (Secret Service through
// QtKeychain) or, where no keyring answers, in a file in the settings folder that only the user can read (0600).
// Never in the settings INI, never in a log line.
//
// The keyring answers asynchronously, while every AppSettings instance (on any thread) reads tokens synchronously,
// so the tokens are loaded once at start-up and read from this process-wide cache afterwards.
class TokenStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TokenStore)

public:
    enum class Keyring : std::uint8_t { Ask, Skip };
    enum class Place : std::uint8_t { Undecided, Keyring, File };

    static TokenStore& instance();
    static const QStringList& tokenKeys();

    // Reads the fallback file of the current settings folder at once, then asks the keyring (unless skipped: tests
    // never touch the user's keyring). Call on the main thread; calling it again starts over.
    void load(Keyring keyring = Keyring::Ask);

    // Safe from any thread.
    QString token(const QString& key) const;
    // Seen by every reader at once; stored in the keyring or the file asynchronously. Main thread only.
    void setToken(const QString& key, const QString& value);

    // Where the tokens are kept, for the Tokens tab to say so.
    Place place() const;
    QString fallbackFilePath() const;

Q_SIGNALS:
    void placeChanged(quillwork::TokenStore::Place place);

private:
    TokenStore();

    void readFallbackFile();
    void writeFallbackFile();
    void keepInFile(const QString& key, const QString& value);
    void askKeyring(const QString& key);
    void storeInKeyring(const QString& key, const QString& value);
    void onKeyringRead(QKeychain::Job* job, const QString& key, int generation);
    void onKeyringStored(QKeychain::Job* job, const QString& key, const QString& value);
    void setPlace(Place place);

    mutable QMutex m_mutex; // guards m_tokens against readers on worker threads
    QHash<QString, QString> m_tokens;
    QHash<QString, QString> m_fileTokens;
    QHash<QString, int> m_generations; // counts writes, so a late keyring answer never undoes a newer write
    Place m_place = Place::Undecided;
    bool m_keyringSkipped = false;
    QString m_filePath;
};

} // namespace quillwork
