#pragma once

#include "base/Model.h"
#include "services/chat/ChatSettings.h"
#include "services/chat/ChatTask.h"
#include "services/network/ServiceEndpoints.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// The one road by which the application sends a text prompt to a chat model (OpenAI, Gemini or Ollama, by the
// model's provider). Lives on the main thread, where it calls back.
class ChatService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatService)

public:
    // The settings are read afresh at each request (tokens, Ollama address and model).
    ChatService(QNetworkAccessManager& network, ChatSettings& settings, ServiceEndpoints endpoints,
                QObject* parent = nullptr);

    // Makes a request's prompt once a back-end is known to be usable; an empty prompt asks nothing.
    using Prepare = std::function<QFuture<QString>()>;

    // Sends the prompt as one user message and returns the request's handle at once. With stream on, the callback
    // gets each piece of the answer; with it off, one call with the whole answer; either way one call with the
    // error when the request fails (timed out included), and nothing more after it. No call at all for an empty
    // prompt, without a usable back-end (the settings window opens instead), for an on-device model, or for an
    // Ollama request that a later Ollama request stopped: the task's outcome tells which. Whether a back-end is
    // usable is asked once the keyring has given the tokens the model needs. The callback runs only while
    // `receiver` exists.
    QPointer<ChatTask> send(const QString& prompt, Model model, bool stream, QObject* receiver,
                            ChatTask::OnUpdate onUpdate);
    // The same, for a caller with work of its own before it can ask (reading the selection or the clipboard,
    // recording the question): `prepare` runs only once a back-end is known to be usable, and only while the
    // task lives.
    QPointer<ChatTask> send(Model model, bool stream, QObject* receiver, Prepare prepare, ChatTask::OnUpdate onUpdate);

    // Whether a back-end is usable: any chat back-end, or with `provider` that provider's own. Without one, the
    // user is sent to the settings window, and the settings are asked once more (a back-end set up meanwhile
    // counts). The one such check, also for those that ask no chat model (pickers, screen capture).
    static bool requireBackEnd(ChatSettings& settings, std::optional<Provider> provider = std::nullopt);

private:
    void query(ChatTask* task, Model model, const QString& prompt, bool stream);
    void queryOllama(ChatTask* task, const QString& prompt, bool stream);

    QNetworkAccessManager& m_network;
    ChatSettings& m_settings;
    ServiceEndpoints m_endpoints;
    QList<QPointer<ChatTask>> m_ollamaTasks; // every Ollama answer that may still be arriving
};

} // namespace quillwork
