#include "services/clients/ChatReply.h"

#include "services/network/JsonHttp.h"

namespace quillwork {

ChatReply::ChatReply(HttpExchange* exchange, Framing framing, Decoder decoder, QObject* parent)
    : QObject(parent)
    , m_exchange(exchange)
    , m_framing(framing)
    , m_decoder(std::move(decoder))
{
    m_exchange->setParent(this);
    connect(m_exchange, &HttpExchange::bytesArrived, this, &ChatReply::readStream);
    connect(m_exchange, &HttpExchange::succeeded, this,
            [this](const QByteArray& body) { isStreamed() ? endStream() : readWhole(body); });
    connect(m_exchange, &HttpExchange::failed, this, &ChatReply::fail);
}

bool ChatReply::isStreamed() const
{
    return m_framing != Framing::WholeJson;
}

void ChatReply::abort()
{
    m_ended = true;
    m_exchange->abort();
}

void ChatReply::readStream(const QByteArray& bytes)
{
    const QList<QByteArray> messages =
        m_framing == Framing::ServerSentEvents ? m_events.feed(bytes) : m_lines.feed(bytes);
    for (const QByteArray& message : messages) {
        if (m_ended || !takeStreamed(message))
            return;
    }
}

void ChatReply::endStream()
{
    if (m_framing == Framing::JsonLines) {
        for (const QByteArray& line : m_lines.finish()) {
            if (m_ended || !takeStreamed(line))
                return;
        }
    }
    if (m_whole)
        complete(std::nullopt);
    else
        fail(NetworkError::brokeOff());
}

bool ChatReply::takeStreamed(const QByteArray& bytes)
{
    if (m_framing == Framing::ServerSentEvents && bytes.trimmed() == "[DONE]") {
        complete(std::nullopt);
        return false;
    }
    const std::optional<QJsonObject> object = JsonHttp::decodeObject(bytes);
    if (!object) {
        fail(NetworkError::decoding(QStringLiteral("a streamed message is not a JSON object")));
        return false;
    }
    const Message message = m_decoder(*object);
    if (message.error) {
        fail({NetworkError::Kind::Http, 0, *message.error});
        return false;
    }
    m_whole = m_whole || message.whole;
    if (!withinLength(message.text))
        return false;
    if (message.text)
        Q_EMIT pieceReceived(*message.text);
    // The receiver of the piece may have aborted the answer.
    if (m_ended)
        return false;
    if (message.last) {
        complete(std::nullopt);
        return false;
    }
    return true;
}

void ChatReply::readWhole(const QByteArray& body)
{
    const std::optional<QJsonObject> object = JsonHttp::decodeObject(body);
    if (!object) {
        fail(NetworkError::decoding(QStringLiteral("the answer is not a JSON object")));
        return;
    }
    const Message message = m_decoder(*object);
    if (message.error)
        fail({NetworkError::Kind::Http, 0, *message.error});
    else if (withinLength(message.text))
        complete(message.text);
}

bool ChatReply::withinLength(const std::optional<QString>& text)
{
    m_answerLength += text ? text->size() : 0;
    if (m_answerLength <= maximumAnswerLength)
        return true;
    fail(NetworkError::decoding(
        QStringLiteral("the answer is longer than %1 characters, so the rest was not read").arg(maximumAnswerLength)));
    return false;
}

void ChatReply::fail(const NetworkError& error)
{
    if (m_ended)
        return;
    abort();
    Q_EMIT failed(error);
}

void ChatReply::complete(const std::optional<QString>& text)
{
    if (m_ended)
        return;
    abort();
    Q_EMIT completed(text);
}

} // namespace quillwork
