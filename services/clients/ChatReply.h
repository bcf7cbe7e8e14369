#pragma once

#include "services/network/HttpExchange.h"
#include "services/network/JsonLinesParser.h"
#include "services/network/NetworkError.h"
#include "services/network/ServerSentEventParser.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillwork {

// The answer of a chat back-end to one request, read by the back-end's framing and decoded message by message.
// It ends in exactly one of completed() or failed(), unless it is aborted.
class ChatReply final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatReply)

public:
    enum class Framing : std::uint8_t {
        WholeJson,        // one JSON object: completed() carries its text
        ServerSentEvents, // a JSON object per event, "[DONE]" or a message marked whole ends it (OpenAI, Gemini)
        JsonLines,        // a JSON object per line (Ollama)
    };

    // What one message of the back-end holds.
    struct Message {
        std::optional<QString> text;  // the text it carries, when it carries one
        std::optional<QString> error; // an error the back-end reports inside a successful answer
        bool last = false;            // the back-end says the answer is complete
        bool whole = false;           // the answer is complete once the stream closes (Gemini's finish reason)
    };
    using Decoder = std::function<Message(const QJsonObject& message)>;

    // The longest answer taken: far beyond what the models write in one answer, short enough to show at once.
    static constexpr qsizetype maximumAnswerLength = 256 * 1024;

    // Takes ownership of the exchange, which must deliver Streamed for a streamed framing. A stream that closes
    // before its end marker fails: a cut answer is never taken for a whole one.
    ChatReply(HttpExchange* exchange, Framing framing, Decoder decoder, QObject* parent);

    bool isStreamed() const;
    // Stops the request; no signal follows.
    void abort();

Q_SIGNALS:
    // A streamed message's text.
    void pieceReceived(const QString& text);
    // The answer is complete: a one-shot answer's text (absent when it has none); nothing for a stream.
    void completed(const std::optional<QString>& text);
    void failed(const quillwork::NetworkError& error);

private:
    void readStream(const QByteArray& bytes);
    void readWhole(const QByteArray& body);
    void endStream();
    // Handles one streamed message; false once the answer ended with it.
    bool takeStreamed(const QByteArray& bytes);
    // Counts the text towards maximumAnswerLength; false (and failed) once the answer is too long.
    bool withinLength(const std::optional<QString>& text);
    void fail(const NetworkError& error);
    void complete(const std::optional<QString>& text);

    HttpExchange* m_exchange;
    Framing m_framing;
    Decoder m_decoder;
    ServerSentEventParser m_events;
    JsonLinesParser m_lines;
    bool m_ended = false;
    bool m_whole = false;
    qsizetype m_answerLength = 0;
};

} // namespace quillwork
