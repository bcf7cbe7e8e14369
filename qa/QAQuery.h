#pragma once

#include "base/Model.h"
#include "services/chat/ChatTask.h"
#include "services/network/NetworkError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace quillwork {

class AppSettings;
class ChatService;

// The question of the Q&A window on its way to the chat model: it enters the recent questions, is wrapped in the
// chosen prompt, and its answer streams into `message` piece by piece; a failure sets `errorMessage` and keeps
// what arrived. A new question or stop() ends the running answer, and nothing of an ended answer arrives later.
class QAQuery final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QAQuery)

public:
    QAQuery(AppSettings& settings, ChatService& chat, QObject* parent = nullptr);

    // Empties the answer and the error, ends the running answer, and sends the question with the prompt once the
    // keyring has given the tokens; an empty question or no usable chat back-end sends nothing. Returns at once.
    void performTransform(const QString& inputText, const QString& prompt);
    // Ends the running answer; what arrived of it stays.
    void stop();
    // "Use" took the answer: the answer area shows its placeholder again.
    void clearMessage();

    std::optional<QString> message() const { return m_message; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // The question is on its way or its answer is streaming.
    bool showLoading() const { return m_showLoading; }
    // There is an answer or an error text to show.
    bool hasResult() const;
    // The last question found no usable chat back-end.
    bool lacksBackEnd() const { return m_lacksBackEnd; }

Q_SIGNALS:
    void changed();

private:
    // Once a back-end is known to be usable: records the question and gives the request, or nothing for an empty
    // question.
    QString query(const QString& inputText, const QString& prompt, Model model);
    void handleChatUpdate(const std::optional<QString>& text, const std::optional<NetworkError>& error);
    // Ends the running answer; nothing of it is delivered afterwards.
    void endQueryTask();

    AppSettings& m_settings;
    ChatService& m_chat;
    std::optional<QString> m_message;
    std::optional<QString> m_errorMessage;
    bool m_showLoading = false;
    bool m_lacksBackEnd = false;
    QPointer<ChatTask> m_queryTask;
};

} // namespace quillwork
