#include "qa/QAQuery.h"

#include "app/AppSettings.h"
#include "app/PromptRequest.h"
#include "app/TokenStore.h"
#include "base/Log.h"
#include "services/chat/ChatService.h"

#include <QScopeGuard>

namespace quillwork {

QAQuery::QAQuery(AppSettings& settings, ChatService& chat, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_chat(chat)
{}

void QAQuery::performTransform(const QString& inputText, const QString& prompt)
{
    m_message = QString();
    m_errorMessage = QString();
    m_lacksBackEnd = false;
    endQueryTask();
    m_showLoading = true;
    Q_EMIT changed();
    // Whether a chat back-end is usable is known once the keyring has given the tokens.
    const int request = m_request;
    TokenStore::instance().whenSettled(this, [this, request, inputText, prompt] {
        if (request == m_request) {
            send(request, inputText, prompt);
        }
    });
}

void QAQuery::send(int request, const QString& inputText, const QString& prompt)
{
    const auto end = qScopeGuard([this] { Q_EMIT changed(); });
    m_showLoading = false;
    if (!m_settings.hasKeys()) {
        logLine(QStringLiteral("=> No keys found, show settings window."));
        m_settings.showWindow(QStringLiteral("settings-window"));
        if (!m_settings.hasKeys()) {
            m_lacksBackEnd = true;
            return;
        }
    }
    if (inputText.isEmpty()) {
        return;
    }
    m_settings.addQARecent(inputText);
    const QString query = promptRequest(prompt, inputText);
    const Model model = m_settings.model();
    logLine(QStringLiteral("=> QAView.performTransform(Querying): ") + rawValue(model));

    m_queryTask =
        m_chat.send(query, model, true, this,
                    [this, request](const std::optional<QString>& text, const std::optional<NetworkError>& error) {
                        if (request == m_request) {
                            handleChatUpdate(text, error);
                        }
                    });
    if (m_queryTask && !m_queryTask->isFinished()) {
        m_showLoading = true;
        connect(m_queryTask, &ChatTask::finished, this, [this, request] {
            if (request == m_request) {
                m_showLoading = false;
                Q_EMIT changed();
            }
        });
    }
}

void QAQuery::stop()
{
    endQueryTask();
    Q_EMIT changed();
}

void QAQuery::clearMessage()
{
    m_message.reset();
    Q_EMIT changed();
}

bool QAQuery::hasResult() const
{
    return (m_message && !m_message->isEmpty()) || (m_errorMessage && !m_errorMessage->isEmpty());
}

void QAQuery::handleChatUpdate(const std::optional<QString>& text, const std::optional<NetworkError>& error)
{
    if (text) {
        m_message = m_message.value_or(QString()) + *text;
    } else if (error) {
        logLine(QStringLiteral("=> QAView.handleChatUpdate(Error): ") + error->message);
        m_errorMessage = error->message;
    }
    Q_EMIT changed();
}

void QAQuery::endQueryTask()
{
    // The number moves on first: the cancelled request's last call, made while it is cancelled, is dropped.
    ++m_request;
    m_showLoading = false;
    if (m_queryTask) {
        m_queryTask->cancel();
    }
}

} // namespace quillwork
