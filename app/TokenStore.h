#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

namespace QKeychain {
class Job;
}

namespace quillwork {

// The API tokens ("openAIToken", "googleGeminiToken"): kept in the desktop keyring (Secret Service through
// QtKeychain) or, where no keyring answers, in a file in the settings folder that only the user can read (0600).
// Never in the settings INI, never in a log line. Anything at that file's path but a regular file of the user's own
// (OwnFile) is neither read nor written, and the log says why; tokens entered meanwhile last until the program ends.
//
// The keyring answers asynchronously, while every AppSettings instance (on any thread) reads tokens synchronously, so
// the tokens are read from this process-wide cache. Opening the keyring may start a wallet service that asks the user a
// question (on KDE, to create a wallet), so it is opened only when there is a token to keep there: it is read only once
// a token has been stored in it (the settings file remembers that, "tokensInKeyring"), while the file holds tokens to
// move into it, or once where a build from before that record has run, and written when the user enters a token. A user
// without tokens is never asked. A keyring that gives no answer, or refuses, is not asked again until the next load;
// the tokens stay in the file meanwhile. Keyring requests still under way when the application quits are abandoned
// then, and a token being written is kept in the file. A token in the file is always newer than what the keyring
// holds under its key (the file keeps a token only while the keyring has not taken it): once the keyring answers, at
// the next load, that token is moved into it, and never shadowed by the keyring's older one. A token cleared while the
// keyring does not answer is kept there as an empty one (no token, to older builds too), and the keyring's is
// deleted at that load.
class TokenStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TokenStore)

public:
    enum class Keyring : std::uint8_t { Ask, Skip };
    // Unsaved: only for a token, kept until the program ends (the file could not be written, fileError()).
    enum class Place : std::uint8_t { Undecided, Keyring, File, Unsaved };

    static TokenStore& instance();
    static const QStringList& tokenKeys();

    // Reads the fallback file of the current settings folder at once; the keyring is asked at the first read or
    // write (unless skipped: tests never touch the user's keyring). Call on the main thread, with the application
    // object made; calling it again starts over.
    void load(Keyring keyring = Keyring::Ask);

    // Safe from any thread. The first read opens the keyring; until it has answered, what the file holds is read.
    QString token(const QString& key) const;
    // Runs `work` once the tokens are known: at once when the keyring is not to be asked or has answered, else once
    // it has (or has given up), opening it. Nothing runs when `context` is gone by then. Main thread only.
    void whenSettled(QObject* context, std::function<void()> work);
    // Seen by every reader at once; stored in the keyring or the file asynchronously. Main thread only.
    void setToken(const QString& key, const QString& value);

    // Where tokens are kept once entered: the keyring once it has answered, the file once none answers.
    Place place() const;
    // Where the token under the key is kept now, for the Tokens tab to say so: Undecided while it is on its way into
    // the keyring.
    Place placeOf(const QString& key) const;
    // Whether the keyring holds tokens (or may, after an older build), or is to take those of the file: else it is
    // never asked until one is entered.
    bool usesKeyring() const;
    QString fallbackFilePath() const;
    // Why the last change of the file failed, in the system's words ("No space left on device"); empty once one
    // has worked. The tokens stay in use meanwhile, but only until the program ends.
    QString fileError() const;

Q_SIGNALS:
    void placeChanged(quillwork::TokenStore::Place place);
    // placeOf() may give another answer for a token.
    void tokenPlacesChanged();
    void fileErrorChanged(const QString& error);
    // Every token the keyring holds has been read into the store.
    void keyringRead();

private:
    TokenStore();

    void openKeyringSoon() const;
    void openKeyring();
    bool isSettled() const;
    void settle();
    void giveUpKeyring();
    void stopWaitingForKeyring();
    void abandonKeyringJobs();
    void startKeyringJob(QKeychain::Job* job);
    void readFallbackFile();
    void writeFallbackFile();
    void removeFallbackFile();
    void keepInFile(const QString& key, const QString& value);
    void keepInFileForNow(const QString& key);
    void removeFromFile(const QString& key);
    void setInKeyring(const QString& key, bool held);
    void setFileError(const QString& error);
    void askKeyring(qsizetype keyIndex);
    void storeInKeyring(const QString& key, const QString& value);
    void onKeyringRead(QKeychain::Job* job, qsizetype keyIndex, int generation);
    void onKeyringStored(QKeychain::Job* job, const QString& key, const QString& value);
    void setPlace(Place place);
    void rememberWhetherKeyringHoldsTokens();

    mutable QMutex m_mutex; // guards m_tokens against readers on worker threads
    QHash<QString, QString> m_tokens;
    QHash<QString, QString> m_fileTokens;
    QHash<QString, int> m_generations; // counts writes, so a late keyring answer never undoes a newer write
    QSet<QString> m_inKeyring;         // keys whose token in use the keyring holds
    Place m_place = Place::Undecided;
    std::atomic<bool> m_keyringSkipped = false;
    std::atomic<bool> m_usesKeyring = false;
    mutable std::atomic<bool> m_keyringRequested = false; // a read or write has asked for the keyring
    bool m_keyringRead = false;                           // every token has been asked of the keyring
    bool m_keyringGivenUp = false;                        // it refused or did not answer: not asked again
    QList<QPointer<QKeychain::Job>> m_jobs;               // under way
    QList<QPointer<QKeychain::Job>> m_unansweredJobs;     // no longer waited for, ending on their own
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting; // for whenSettled
    QString m_filePath;
    QString m_fileError;
};

} // namespace quillwork
