#pragma once

#include "services/clients/ChatReply.h"
#include "services/network/HttpExchange.h"
#include "services/network/RequestTimeouts.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace quillwork {

// A small client of an Ollama server at a base address (the "ollamaURL" setting).
class OllamaClient final {
public:
    OllamaClient(QNetworkAccessManager& network, QUrl baseUrl, RequestTimeouts timeouts);

    // The base address from the setting's text, or an invalid URL when it is no http(s) address with a host.
    static QUrl baseUrlFrom(const QString& setting);

    // A GET of the root path: succeeded() when the server answers at all, failed() otherwise. Gives up sooner
    // than other requests, since it only decides a log line.
    HttpExchange* checkReachable(QObject* parent) const;

    // "/api/chat", always streamed, with the prompt as the one user message (with an empty image list) and no
    // options; one piece per line that carries a message, until the line marked done.
    ChatReply* chat(const QString& model, const QString& prompt, QObject* parent) const;

    // A JSON request to a path of the server.
    QNetworkRequest request(const QString& path) const;
    const RequestTimeouts& timeouts() const;

private:
    QNetworkAccessManager& m_network;
    QUrl m_baseUrl;
    RequestTimeouts m_timeouts;
};

} // namespace quillwork
