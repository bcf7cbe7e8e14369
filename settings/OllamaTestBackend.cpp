#include "settings/OllamaTestBackend.h"

#include "app/AppSettings.h"
#include "services/chat/ChatService.h"
#include "services/clients/OllamaClient.h"
#include "services/clients/OllamaModels.h"
#include "services/network/HttpExchange.h"

#include <QPromise>

#include <memory>

namespace quillwork {

namespace {

QFuture<std::optional<QString>> unreachableBecause(QNetworkAccessManager& network, const QUrl& server,
                                                   std::chrono::milliseconds transferTimeout)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    HttpExchange* check = OllamaClient(network, server, RequestTimeouts{transferTimeout}).checkReachable(nullptr);
    const auto answer = [promise, check](const std::optional<QString>& problem) {
        promise->addResult(problem);
        promise->finish();
        check->deleteLater();
    };
    QObject::connect(check, &HttpExchange::succeeded, check, [answer] { answer(std::nullopt); });
    QObject::connect(check, &HttpExchange::failed, check,
                     [answer](const NetworkError& error) { answer(error.message); });
    return future;
}

} // namespace

OllamaConnectionTest::Backend ollamaTestBackend(QNetworkAccessManager& network, AppSettings& appSettings,
                                                ChatService& chatService, std::chrono::milliseconds transferTimeout)
{
    return {[&network, transferTimeout](const QUrl& server) {
                return unreachableBecause(network, server, transferTimeout);
            },
            [&network, &appSettings] { return fetchOllamaModels(network, appSettings.ollamaURL()); },
            [&chatService, &appSettings](const QString& prompt, QObject* receiver,
                                         OllamaConnectionTest::Backend::OnUpdate onUpdate) {
                // The chat service answers nothing without a usable back-end (it would open this very window):
                // the transcript says what to switch on instead of waiting for an answer.
                if (!appSettings.hasKeys()) {
                    QMetaObject::invokeMethod(
                        receiver,
                        [onUpdate = std::move(onUpdate)] {
                            onUpdate(std::nullopt, OllamaConnectionTest::tr("Not tested: Ollama is switched off. Tick "
                                                                            "\"Enable local Ollama models\" above."));
                        },
                        Qt::QueuedConnection);
                    return std::function<void()>();
                }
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
