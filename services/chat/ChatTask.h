#pragma once

#include "services/network/NetworkError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillwork {

class ChatReply;
class HttpExchange;

// One request of the chat service, as its caller holds it (through a QPointer: the task deletes itself once it
// has finished). Its callback runs on the main thread and only while the receiver the caller named exists.
class ChatTask final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatTask)

public:
    // (text, none) for a piece or an answer, (none, error) for a failure, (none, none) for an answer without text.
    using OnUpdate = std::function<void(const std::optional<QString>& text, const std::optional<NetworkError>& error)>;

    // How a request ended. Only an answered or a failed request has called back.
    enum class Outcome : std::uint8_t {
        answered,   // the answer, whole or in pieces, has been delivered
        failed,     // the one error call has been made
        noBackEnd,  // no chat back-end was usable: the user was sent to the settings window
        notAsked,   // nothing to ask: the prompt was empty, or the model has no chat back-end
        superseded, // a later Ollama request took its place
        cancelled,  // cancel(), or the receiver went away
    };
    Q_ENUM(Outcome)

    // Stops the request. Nothing of it reaches the caller after cancel(), so a request the caller starts next gets
    // none of this one's words.
    void cancel();
    bool isFinished() const;

Q_SIGNALS:
    // Exactly once per task, never before send() has returned, after the last call back; never to the receiver
    // once it is being destroyed. A caller's busy flag can always be released here.
    void finished(quillwork::ChatTask::Outcome outcome);

private:
    friend class ChatService;

    enum class Delivery : std::uint8_t {
        EachPiece,   // every piece as it arrives, nothing at the end
        WholeAnswer, // one call at the end: the one-shot answer, or a stream's pieces joined
    };

    ChatTask(QObject* receiver, OnUpdate onUpdate, QObject* parent);

    // Ends without a call, once the caller has the handle.
    void endSoon(Outcome outcome);
    // Ends with one error call, once the caller has the handle.
    void failSoon(const NetworkError& error);
    // Stops the request without a call: a later Ollama request took its place.
    void supersede();
    // Cancels the exchange along with the task until it has finished.
    void hold(HttpExchange* exchange);
    // Every failure reaches the caller in the words this gives it.
    void explainFailuresWith(std::function<NetworkError(const NetworkError&)> explain);
    void follow(ChatReply* reply, Delivery delivery);

    void deliver(const std::optional<QString>& text, const std::optional<NetworkError>& error);
    void end(Outcome outcome);
    void stopWork();

    QPointer<QObject> m_receiver;
    OnUpdate m_onUpdate;
    std::function<NetworkError(const NetworkError&)> m_explain;
    QPointer<ChatReply> m_reply;
    QPointer<HttpExchange> m_exchange;
    QString m_answer;
    bool m_finished = false;
};

} // namespace quillwork
