#pragma once

#include "services/clients/ChatReply.h"
#include "services/clients/ImageMessage.h"
#include "services/network/RequestTimeouts.h"

#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// A small client of the OpenAI API: bearer-token authorisation under an injected base address.
class OpenAIClient final {
public:
    OpenAIClient(QNetworkAccessManager& network, QUrl baseUrl, QString token, RequestTimeouts timeouts);

    // "/v1/chat/completions" with the prompt as the one user message and nothing else set (no temperature).
    // Streamed: one piece per chunk whose first choice's delta has content. One-shot: the first choice's message
    // content, absent when the answer has none.
    ChatReply* chat(const QString& model, const QString& prompt, bool stream, QObject* parent) const;
    // One-shot, with one user message made of several parts (a text and an image) and an answer of at most
    // `maxTokens` tokens: the first choice's message content.
    ChatReply* chat(const QString& model, const QList<ImageMessage>& parts, int maxTokens, QObject* parent) const;

    // The longest transcript taken: hours of speech, far beyond the longest recording the service takes.
    static constexpr qint64 maximumTranscriptionBytes = qint64(1) << 20;

    // "/v1/audio/transcriptions": the audio file uploaded as a form with the model's name and nothing else set. An
    // answer past maximumTranscriptionBytes fails.
    HttpExchange* transcribe(const QByteArray& audio, const QString& fileName, const QString& model,
                             QObject* parent) const;
    // The transcript a transcription answer holds; none when the answer is not one.
    static std::optional<QString> transcriptionText(const QByteArray& body);

    // A JSON request to a path of the API, authorised with the token.
    QNetworkRequest request(const QString& path) const;
    const RequestTimeouts& timeouts() const;

private:
    ChatReply* completions(const QJsonObject& body, bool stream, QObject* parent) const;

    QNetworkAccessManager& m_network;
    QUrl m_baseUrl;
    QString m_token;
    RequestTimeouts m_timeouts;
};

} // namespace quillwork
