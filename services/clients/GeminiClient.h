#pragma once

#include "services/clients/ChatReply.h"
#include "services/network/RequestTimeouts.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace quillwork {

// A small client of the Gemini API: the key in the "x-goog-api-key" header, under an injected base address.
class GeminiClient final {
public:
    GeminiClient(QNetworkAccessManager& network, QUrl baseUrl, QString apiKey, RequestTimeouts timeouts);

    // "v1/<model>:generateContent", or ":streamGenerateContent?alt=sse" when streaming, with the prompt as one
    // text part and no generation or safety settings. A piece or answer is the text of the first candidate.
    ChatReply* generateContent(const QString& model, const QString& prompt, bool stream, QObject* parent) const;

private:
    QNetworkAccessManager& m_network;
    QUrl m_baseUrl;
    QString m_apiKey;
    RequestTimeouts m_timeouts;
};

} // namespace quillwork
