#include "services/chat/ChatTask.h"

#include "services/clients/ChatReply.h"
#include "services/network/HttpExchange.h"

#include <QTimer>

namespace quillwork {

ChatTask::ChatTask(QObject* receiver, OnUpdate onUpdate, QObject* parent)
    : QObject(parent)
    , m_receiver(receiver)
    , m_onUpdate(std::move(onUpdate))
{
    Q_ASSERT(receiver);
    // A closed window takes its request with it. Its own listeners hear nothing of it: the window is half gone.
    connect(receiver, &QObject::destroyed, this, [this, receiver] {
        m_receiver = nullptr;
        disconnect(this, nullptr, receiver, nullptr);
        end(Outcome::cancelled);
    });
}

void ChatTask::cancel()
{
    end(Outcome::cancelled);
}

bool ChatTask::isFinished() const
{
    return m_finished;
}

void ChatTask::endSoon(Outcome outcome)
{
    QTimer::singleShot(0, this, [this, outcome] { end(outcome); });
}

void ChatTask::failSoon(const NetworkError& error)
{
    QTimer::singleShot(0, this, [this, error] {
        if (m_finished)
            return;
        deliver(std::nullopt, error);
        end(Outcome::failed);
    });
}

void ChatTask::supersede()
{
    end(Outcome::superseded);
}

void ChatTask::hold(HttpExchange* exchange)
{
    m_exchange = exchange;
}

void ChatTask::explainFailuresWith(std::function<NetworkError(const NetworkError&)> explain)
{
    m_explain = std::move(explain);
}

void ChatTask::follow(ChatReply* reply, Delivery delivery)
{
    m_reply = reply;
    connect(reply, &ChatReply::pieceReceived, this, [this, delivery](const QString& text) {
        if (delivery == Delivery::EachPiece)
            deliver(text, std::nullopt);
        else
            m_answer += text;
    });
    connect(reply, &ChatReply::completed, this, [this, delivery, reply](const std::optional<QString>& text) {
        if (delivery == Delivery::WholeAnswer)
            deliver(reply->isStreamed() ? std::optional(m_answer) : text, std::nullopt);
        end(Outcome::answered);
    });
    connect(reply, &ChatReply::failed, this, [this](const NetworkError& error) {
        deliver(std::nullopt, error);
        end(Outcome::failed);
    });
}

void ChatTask::deliver(const std::optional<QString>& text, const std::optional<NetworkError>& error)
{
    if (m_finished || !m_receiver)
        return;
    if (error && m_explain)
        m_onUpdate(text, m_explain(*error));
    else
        m_onUpdate(text, error);
}

void ChatTask::end(Outcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    stopWork();
    Q_EMIT finished(outcome);
    deleteLater();
}

void ChatTask::stopWork()
{
    if (m_reply)
        m_reply->abort();
    if (m_exchange)
        m_exchange->abort();
}

} // namespace quillwork
