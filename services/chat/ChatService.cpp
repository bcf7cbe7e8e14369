#include "services/chat/ChatService.h"

#include "base/Log.h"
#include "services/clients/GeminiClient.h"
#include "services/clients/OllamaClient.h"
#include "services/clients/OpenAIClient.h"
#include "services/network/ServiceFailure.h"
#include "services/network/ShownAddress.h"
#include "vectorvault/Continuation.h"

namespace quillwork {

namespace {

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ChatService::ChatService(QNetworkAccessManager& network, ChatSettings& settings, ServiceEndpoints endpoints,
                         QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_settings(settings)
    , m_endpoints(std::move(endpoints))
{}

QPointer<ChatTask> ChatService::send(const QString& prompt, Model model, bool stream, QObject* receiver,
                                     ChatTask::OnUpdate onUpdate)
{
    return send(
        model, stream, receiver, [prompt] { return QtFuture::makeReadyFuture(prompt); }, std::move(onUpdate));
}

QPointer<ChatTask> ChatService::send(Model model, bool stream, QObject* receiver, Prepare prepare,
                                     ChatTask::OnUpdate onUpdate)
{
    auto* task = new ChatTask(receiver, std::move(onUpdate), this);
    const auto start = [this, task, model, stream, prepare = std::move(prepare)] {
        if (task->isFinished())
            return; // cancelled while the keyring was asked
        if (!requireBackEnd(m_settings)) {
            task->endSoon(ChatTask::Outcome::noBackEnd);
            return;
        }
        vectorvault::continueOn(task, prepare())
            .then([this, task, model, stream](const QString& prompt) {
                if (task->isFinished())
                    return;
                if (prompt.isEmpty())
                    task->endSoon(ChatTask::Outcome::notAsked);
                else
                    query(task, model, prompt, stream);
            })
            .onCanceled([task] { task->endSoon(ChatTask::Outcome::notAsked); });
    };
    // Tokens kept in the keyring are known once it has answered; the other back-ends need none.
    if (carriesToken(info(model).provider))
        m_settings.whenTokensKnown(task, start);
    else
        start();
    return task;
}

bool ChatService::requireBackEnd(ChatSettings& settings, std::optional<Provider> provider)
{
    const auto usable = [&settings, provider] {
        return provider ? settings.hasCredentials(*provider) : settings.hasKeys();
    };
    if (usable())
        return true;
    logLine(QStringLiteral("=> No keys found, show settings window."));
    settings.showSettingsWindow(provider);
    return usable();
}

void ChatService::query(ChatTask* task, Model model, const QString& prompt, bool stream)
{
    const auto delivery = stream ? ChatTask::Delivery::EachPiece : ChatTask::Delivery::WholeAnswer;
    const Provider provider = info(model).provider;
    task->explainFailuresWith([provider, ollamaAddress = m_settings.ollamaURL()](const NetworkError& error) {
        return explainedFailure(error, provider, ollamaAddress);
    });
    switch (provider) {
    case Provider::openai: {
        const OpenAIClient client(m_network, m_endpoints.openAI, m_settings.openAIToken(), m_endpoints.timeouts());
        task->follow(client.chat(rawValue(model), prompt, stream, task), delivery);
        return;
    }
    case Provider::google: {
        const GeminiClient client(m_network, m_endpoints.gemini, m_settings.googleGeminiToken(),
                                  m_endpoints.timeouts());
        task->follow(client.generateContent(rawValue(model), prompt, stream, task), delivery);
        return;
    }
    case Provider::ollama:
        queryOllama(task, prompt, stream);
        return;
    case Provider::apple:
        task->endSoon(ChatTask::Outcome::notAsked);
        return;
    }
}

void ChatService::queryOllama(ChatTask* task, const QString& prompt, bool stream)
{
    // The task takes its place at once, so that a request made while this one still waits for the reachability
    // check stops it too.
    for (const QPointer<ChatTask>& earlier : std::exchange(m_ollamaTasks, {})) {
        if (earlier)
            earlier->supersede();
    }
    m_ollamaTasks.append(task);

    const QString address = m_settings.ollamaURL();
    const QUrl baseUrl = OllamaClient::baseUrlFrom(address);
    if (!baseUrl.isValid()) {
        task->failSoon({NetworkError::Kind::InvalidAddress, 0,
                        QStringLiteral("The Ollama server address is not a valid http(s) URL.")});
        return;
    }
    const OllamaClient client(m_network, baseUrl, m_endpoints.timeouts());
    const QString model = m_settings.ollamaModel();
    HttpExchange* check = client.checkReachable(task);
    task->hold(check);
    // The check only decides the log line: the chat request is made either way.
    const auto chat = [task, check, client, model, address, prompt, stream](bool reachable) {
        check->deleteLater();
        logLine(QStringLiteral("[CS] Querying Ollama ") + model + QStringLiteral(" chat at ") + shownAddress(address) +
                QStringLiteral("... reachable: ") + text(reachable) + QStringLiteral(" stream: ") + text(stream));
        task->follow(client.chat(model, prompt, task),
                     stream ? ChatTask::Delivery::EachPiece : ChatTask::Delivery::WholeAnswer);
    };
    connect(check, &HttpExchange::succeeded, task, [chat] { chat(true); });
    connect(check, &HttpExchange::failed, task, [chat] { chat(false); });
}

} // namespace quillwork
