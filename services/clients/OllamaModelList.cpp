#include "services/clients/OllamaModelList.h"

#include "app/Log.h"
#include "services/clients/OllamaClient.h"
#include "services/network/HttpExchange.h"
#include "services/network/JsonHttp.h"

#include <QJsonArray>
#include <QPromise>

#include <memory>

namespace quillwork {

namespace {

std::optional<QStringList> modelNames(const QByteArray& body) {
    const std::optional<QJsonObject> answer = JsonHttp::decodeObject(body);
    if (!answer || !answer->value(QStringLiteral("models")).isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& model : answer->value(QStringLiteral("models")).toArray()) {
        const QJsonValue name = model.toObject().value(QStringLiteral("name"));
        if (!name.isString())
            return std::nullopt;
        names.append(name.toString());
    }
    return names;
}

} // namespace

QFuture<std::optional<QStringList>> fetchOllamaModels(QNetworkAccessManager& network, const QString& ollamaURL,
                                                      std::chrono::milliseconds transferTimeout) {
    auto promise = std::make_shared<QPromise<std::optional<QStringList>>>();
    QFuture<std::optional<QStringList>> future = promise->future();
    promise->start();
    const auto give = [promise](const std::optional<QStringList>& models) {
        promise->addResult(models);
        promise->finish();
    };

    const QUrl server = OllamaClient::baseUrlFrom(ollamaURL);
    if (!server.isValid()) {
        logLine(QStringLiteral("Ollama models error: the address is not an http or https URL with a host"));
        give(std::nullopt);
        return future;
    }
    const OllamaClient client(network, server, transferTimeout);
    auto* exchange = new HttpExchange(network, client.request(QStringLiteral("/api/tags")), "GET", {},
                                      transferTimeout, HttpExchange::Delivery::WholeBody, nullptr);
    QObject::connect(exchange, &HttpExchange::succeeded, exchange, [exchange, give](const QByteArray& body) {
        const std::optional<QStringList> models = modelNames(body);
        if (!models)
            logLine(QStringLiteral("Ollama models error: the server's model list could not be read"));
        give(models);
        exchange->deleteLater();
    });
    QObject::connect(exchange, &HttpExchange::failed, exchange, [exchange, give](const NetworkError& error) {
        logLine(QStringLiteral("Ollama models error: ") + error.message);
        give(std::nullopt);
        exchange->deleteLater();
    });
    return future;
}

} // namespace quillwork
