#include "services/clients/OllamaModels.h"

#include "base/Log.h"
#include "services/clients/OllamaClient.h"
#include "services/network/HttpExchange.h"
#include "services/network/ShownAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include <memory>

namespace quillwork {

namespace {

// Asking an Ollama server for its models is quick or fails: a picker is waiting for the answer.
constexpr std::chrono::milliseconds ollamaModelsTimeout{15'000};

} // namespace

QFuture<std::optional<QStringList>> fetchOllamaModels(QNetworkAccessManager& network, const QString& ollamaURL)
{
    auto promise = std::make_shared<QPromise<std::optional<QStringList>>>();
    promise->start();
    const auto deliver = [promise](const std::optional<QStringList>& models) {
        promise->addResult(models);
        promise->finish();
    };
    const auto fail = [deliver](const QString& error) {
        logLine(QStringLiteral("Ollama models error: ") + error);
        deliver(std::nullopt);
    };
    const QUrl baseUrl = OllamaClient::baseUrlFrom(ollamaURL);
    if (baseUrl.isEmpty()) {
        fail(QStringLiteral("no server address in \"%1\"").arg(shownAddress(ollamaURL)));
        return promise->future();
    }
    const OllamaClient client(network, baseUrl, RequestTimeouts{ollamaModelsTimeout, ollamaModelsTimeout});
    auto* exchange = new HttpExchange(network, client.request(QStringLiteral("/api/tags")), "GET", {},
                                      client.timeouts(), HttpExchange::Delivery::WholeBody, nullptr);
    QObject::connect(exchange, &HttpExchange::succeeded, exchange, [exchange, deliver, fail](const QByteArray& body) {
        exchange->deleteLater();
        const QJsonValue models = QJsonDocument::fromJson(body).object().value(QStringLiteral("models"));
        if (!models.isArray()) {
            fail(QStringLiteral("the server's answer lists no models"));
            return;
        }
        QStringList names;
        for (const QJsonValue& model : models.toArray()) {
            names.append(model.toObject().value(QStringLiteral("name")).toString());
        }
        deliver(names);
    });
    QObject::connect(exchange, &HttpExchange::failed, exchange, [exchange, fail](const NetworkError& error) {
        exchange->deleteLater();
        fail(error.message);
    });
    return promise->future();
}

} // namespace quillwork
