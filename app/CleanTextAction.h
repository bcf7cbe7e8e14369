#pragma once

#include "base/Model.h"
#include "services/chat/ChatTask.h"
#include "services/network/NetworkError.h"
#include "services/platform/SelectedTextBackend.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quillwork {

class AppSettings;
class BusyFlag;
class ChatService;
class SystemTextService;
class UserNotificationSender;

// The clean-text shortcut: reads the selection of the application the user works in, has the chat model fix its
// punctuation, capitalization and spelling, and writes the answer back in place of the selection. One run at a
// time; the application's busy flag is set while it waits for the answer, and always released.
class CleanTextAction final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CleanTextAction)

public:
    static inline const QString instruction =
        QStringLiteral("Fix the punctuation, capitalization, and spelling of the following text: ");

    CleanTextAction(AppSettings& settings, BusyFlag& busy, SelectedTextBackend& selectedText,
                    UserNotificationSender& notifications, ChatService& chat, std::function<void()> beep,
                    QObject* parent = nullptr);
    ~CleanTextAction() override;

    // Starts a run unless the application is busy or a run is still going.
    void cleanSelectedText();

    // The instruction in place of every marker of the text, or in front of a text without one.
    static QString cleanTextPrompt(const QString& selectedText);

Q_SIGNALS:
    // The run is over, whatever its outcome.
    void finished();

private:
    // Reads the selection once a back-end is known to be usable: the prompt, or nothing without a selection.
    QFuture<QString> readPrompt(Model model);
    void applySelectionResult(const std::optional<QString>& answer, const std::optional<NetworkError>& error);
    void endWithoutAnswer(ChatTask::Outcome outcome);
    void reportWriteBack(SelectedTextBackend::WriteResult result, const QString& answer);
    static QString reasonFor(SelectedTextBackend::WriteResult result);
    static QString clipboardMessageFor(SelectedTextBackend::WriteResult result);
    void beepWhenWanted();
    void finish();

    AppSettings& m_settings;
    BusyFlag& m_busy;
    SelectedTextBackend& m_selectedText;
    UserNotificationSender& m_notifications;
    ChatService& m_chat;
    std::function<void()> m_beep;
    // The run's reader of the selection: it remembers where the answer goes.
    std::unique_ptr<SystemTextService> m_textService;
    bool m_running = false;
};

} // namespace quillwork
