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

    // Stops the request. A request still under way calls back once more, with a NetworkError of kind Cancelled,
    // before cancel() returns, so nothing of it reaches a request the caller starts next. A task that was never
    // going to call back (empty prompt, no back-end) stays silent.
    void cancel();
    bool isFinished() const;

Q_SIGNALS:
    // Exactly once per task, never before send() has returned: after the last call back, or without one where
    // none is made. A caller's busy flag can always be released here.
    void finished();

private:
    friend class ChatService;

    enum class Delivery : std::uint8_t {
        EachPiece,   // every piece as it arrives, nothing at the end
        WholeAnswer, // one call at the end: the one-shot answer, or a stream's pieces joined
    };

    ChatTask(QObject* receiver, OnUpdate onUpdate, QObject* parent);

    // Ends without a call, once the caller has the handle.
    void finishSilently();
    // Ends with one error call, once the caller has the handle.
    void failSoon(const NetworkError& error);
    // Stops the request without a call: a later Ollama request took its place.
    void supersede();
    // Cancels the exchange along with the task until it has finished.
    void hold(HttpExchange* exchange);
    void follow(ChatReply* reply, Delivery delivery);

    void deliver(const std::optional<QString>& text, const std::optional<NetworkError>& error);
    void end();
    void stopWork();

    QPointer<QObject> m_receiver;
    OnUpdate m_onUpdate;
    QPointer<ChatReply> m_reply;
    QPointer<HttpExchange> m_exchange;
    QString m_answer;
    bool m_silent = false;
    bool m_finished = false;
};

} // namespace quillwork
