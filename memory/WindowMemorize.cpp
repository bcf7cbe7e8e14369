#include "memory/WindowMemorize.h"

#include "app/SoundCue.h"
#include "services/UserNotificationSender.h"
#include "vectorvault/Continuation.h"

#include <QCoreApplication>

namespace quillwork {

void memorizeForWindow(SimilarityIndexController& memory, const QString& text, const QString& url,
                       const QString& source, SimilarityIndexController::Progress progress,
                       vectorvault::ContextCallback<MemorizeOutcome> finish, MemorizeNotice notice)
{
    // The notification sender outlives every window: the outcome reaches it after the window has closed.
    UserNotificationSender& notifications = notice.notifications;
    vectorvault::continueOn(&notifications, memory.memorize(text, url, source, std::move(progress)))
        .then([notice = std::move(notice), finish = std::move(finish)](const MemorizeOutcome& outcome) {
            const QString title = QCoreApplication::translate("quillwork::MemorizeNotice", "Quillwork memorizes");
            if (const std::optional<QString> error = outcome.errorMessage()) {
                if (!finish.reachesContext()) {
                    notice.notifications.sendUserNotification(title, *error, false);
                }
            } else {
                notice.notifications.sendUserNotification(title, notice.success, true);
                playSoundCue(notice.settings, notice.beep);
            }
            finish(outcome);
        });
}

} // namespace quillwork
