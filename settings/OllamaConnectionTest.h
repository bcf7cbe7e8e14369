#pragma once

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace quillwork {

class AppSettings;

// The Ollama tab's live check of the configured server: does it answer, which models does it have, and does a
// short streamed chat with the chosen model work. It reads the address and model from the settings and writes
// only its own state, which the tab draws.
class OllamaConnectionTest final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OllamaConnectionTest)

public:
    static inline const QString testPrompt = QStringLiteral("Repeat this text: test successful ");
    static constexpr std::chrono::milliseconds defaultPause{2000};

    // An address the test may send to: an http or https URL with a host.
    static bool isServerAddress(const QString& address);
    // "Testing <model> chat at <address>...\nOutput: "
    static QString transcriptHead(const QString& model, const QString& address);

    // What the test asks of the Ollama back-end.
    struct Backend {
        // Whether the server at the address answers its root path with a success status; never fails.
        std::function<QFuture<bool>(const QUrl& server)> isReachable;
        // The installed models of the configured server, nothing after a failure.
        std::function<QFuture<std::optional<QStringList>>()> fetchModels;
        // Starts a streamed chat with the configured Ollama model; `onUpdate` gets the pieces or the error, and is
        // never called after `receiver` is gone. Returns what cancels the chat.
        using OnUpdate = std::function<void(const std::optional<QString>& text, const std::optional<QString>& error)>;
        std::function<std::function<void()>(const QString& prompt, QObject* receiver, OnUpdate onUpdate)> chat;
    };

    OllamaConnectionTest(AppSettings& appSettings, Backend backend, std::chrono::milliseconds pause = defaultPause,
                         QObject* parent = nullptr);
    ~OllamaConnectionTest() override;

    // Starts a run; runs are not serialised, a later one cancels the chat that an earlier one started.
    void testConnection();
    // Drops the runs that have not reached their chat yet (the tab left the screen); a started chat goes on.
    void stopPendingRuns();
    // The chat's callback: a piece of the answer, or an error that replaces the transcript.
    void appendTestOutput(const std::optional<QString>& text, const std::optional<QString>& error);

    // Nothing: not loaded (yet); empty: the server has no models.
    const std::optional<QStringList>& ollamaModels() const { return m_ollamaModels; }
    bool ollamaReachable() const { return m_ollamaReachable; }
    const QString& ollamaTest() const { return m_ollamaTest; }
    bool ollamaTested() const { return m_ollamaTested; }

Q_SIGNALS:
    void changed();
    // A run has ended: unreachable, or its chat has been started.
    void runEnded();

private:
    void continueWhenReachable(int run, bool reachable);
    void startChat(int run, int chat);
    bool isCurrent(int run) const { return run > m_stoppedBefore; }
    void takeTestOutput(int chat, const std::optional<QString>& text, const std::optional<QString>& error);

    AppSettings& m_appSettings;
    Backend m_backend;
    std::chrono::milliseconds m_pause;
    std::function<void()> m_cancelQuery;
    std::optional<QStringList> m_ollamaModels;
    bool m_ollamaReachable = false;
    QString m_ollamaTest;
    bool m_ollamaTested = false;
    int m_lastRun = 0;
    int m_stoppedBefore = 0;
    // Counts the chats started, so that what an earlier chat still says stays out of the new transcript.
    int m_chats = 0;
};

} // namespace quillwork
