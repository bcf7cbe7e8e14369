#include "settings/OllamaTestBackend.h"

#include "app/AppSettings.h"
#include "services/chat/ChatService.h"
#include "services/clients/OllamaClient.h"
#include "services/network/HttpExchange.h"

#include <QPromise>

#include <memory>

namespace quillwork {

namespace {

QFuture<bool> isReachable(QNetworkAccessManager& network, const QUrl& server, std::chrono::milliseconds transferTimeout)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    HttpExchange* check = OllamaClient(network, server, transferTimeout).checkReachable(nullptr);
    const auto answer = [promise, check](bool reachable) {
        promise->addResult(reachable);
        promise->finish();
        check->deleteLater();
    };
    QObject::connect(check, &HttpExchange::succeeded, check, [answer] { answer(true); });
    QObject::connect(check, &HttpExchange::failed, check, [answer] { answer(false); });
    return future;
}

} // namespace

OllamaConnectionTest::Backend ollamaTestBackend(QNetworkAccessManager& network, AppSettings& appSettings,
                                                ChatService& chatService, std::chrono::milliseconds transferTimeout)
{
    return {[&network, transferTimeout](const QUrl& server) { return isReachable(network, server, transferTimeout); },
            [&network, &appSettings] { return appSettings.fetchOllamaModels(network); },
            [&chatService](const QString& prompt, QObject* receiver, OllamaConnectionTest::Backend::OnUpdate onUpdate) {
                const QPointer<ChatTask> task =
                    chatService.send(prompt, Model::ollama, true, receiver,
                                     [onUpdate = std::move(onUpdate)](const std::optional<QString>& text,
                                                                      const std::optional<NetworkError>& error) {
                                         onUpdate(text, error ? std::optional<QString>(error->message) : std::nullopt);
                                     });
                return std::function<void()>([task] {
                    if (task)
                        task->cancel();
                });
            }};
}

} // namespace quillwork
