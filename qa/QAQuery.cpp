#include "qa/QAQuery.h"

#include "app/AppSettings.h"
#include "app/PromptRequest.h"
#include "base/Log.h"
#include "services/chat/ChatService.h"

#include <QFuture>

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
    const Model model = m_settings.model();
    m_queryTask = m_chat.send(
        model, true, this,
        [this, inputText, prompt, model] { return QtFuture::makeReadyFuture(query(inputText, prompt, model)); },
        [this](const std::optional<QString>& text, const std::optional<NetworkError>& error) {
            handleChatUpdate(text, error);
        });
    connect(m_queryTask, &ChatTask::finished, this, [this](ChatTask::Outcome outcome) {
        if (outcome == ChatTask::Outcome::cancelled) {
            return; // stopped here: the new question or stop() has set the state
        }
        m_showLoading = false;
        m_lacksBackEnd = outcome == ChatTask::Outcome::noBackEnd;
        Q_EMIT changed();
    });
}

QString QAQuery::query(const QString& inputText, const QString& prompt, Model model)
{
    if (inputText.isEmpty()) {
        m_showLoading = false;
        Q_EMIT changed();
        return {};
    }
    m_settings.addQARecent(inputText);
    logLine(QStringLiteral("=> QAView.performTransform(Querying): ") + rawValue(model));
    return promptRequest(prompt, inputText);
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
    m_showLoading = false;
    if (m_queryTask) {
        m_queryTask->cancel();
    }
}

} // namespace quillwork
