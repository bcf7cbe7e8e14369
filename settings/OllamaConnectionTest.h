#pragma once

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace quillwork {

class AppSettings;

// The Ollama tab's live check of the configured server: does it answer, which models does it have, and does a
// short streamed chat with the chosen model work. It reads the address and model from the settings and writes
// its own state, which the tab draws; when no model is chosen it takes the server's first one. Every run ends in a
// state that says what happened: connected and tested, or what stands in the way.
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

    // Where a run's test chat stands.
    enum class ChatState : std::uint8_t {
        waiting, // the run has not reached its chat, or the chat has not answered yet
        answered,
        failed,    // the chat answered with an error (the transcript holds it)
        notStarted // no chat asked for yet, or something the transcript or the reachability names stopped the run
                   // before its chat
    };
    Q_ENUM(ChatState)

    // What the test asks of the Ollama back-end.
    struct Backend {
        // Why the server at the address does not answer its root path with a success status ("the server refused the
        // connection"); nothing when it does. Never fails.
        std::function<QFuture<std::optional<QString>>(const QUrl& server)> unreachableBecause;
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
    // Starts a run that stops before the chat, which takes seconds of a real model's work: the server and its models
    // only. A chat under way goes on.
    void checkServer();
    // Drops the runs that have not reached their chat yet (the tab left the screen); a started chat goes on.
    void stopPendingRuns();
    // The chat's callback: a piece of the answer, or an error that replaces the transcript.
    void appendTestOutput(const std::optional<QString>& text, const std::optional<QString>& error);

    // Nothing: not loaded (yet); empty: the server has no models.
    const std::optional<QStringList>& ollamaModels() const { return m_ollamaModels; }
    bool ollamaReachable() const { return m_ollamaReachable; }
    const QString& ollamaTest() const { return m_ollamaTest; }
    bool ollamaTested() const { return m_ollamaTested; }
    // "not reachable at <address>: <reason>" after a run that found no server; nothing while a run asks, or once
    // the server answered.
    const std::optional<QString>& reachabilityProblem() const { return m_reachabilityProblem; }
    ChatState chatState() const { return m_chatState; }

Q_SIGNALS:
    void changed();
    // A run has ended: unreachable, or its chat has been started.
    void runEnded();

private:
    void start(bool chat);
    void continueWhenReachable(int run, bool chat, const QString& address, const std::optional<QString>& problem);
    void continueWithModels(int run, bool withChat, const QString& address, const std::optional<QStringList>& models);
    void endWithoutChat(const QString& transcript);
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
    std::optional<QString> m_reachabilityProblem;
    ChatState m_chatState = ChatState::notStarted;
    int m_lastRun = 0;
    int m_stoppedBefore = 0;
    // Counts the chats started, so that what an earlier chat still says stays out of the new transcript.
    int m_chats = 0;
};

} // namespace quillwork
