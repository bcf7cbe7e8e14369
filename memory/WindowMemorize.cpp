#include "memory/WindowMemorize.h"

#include "app/SoundCue.h"
#include "services/UserNotificationSender.h"
#include "vectorvault/Continuation.h"

#include <QCoreApplication>

namespace quillwork {

namespace {

QString title()
{
    return QCoreApplication::translate("quillwork::MemorizeNotice", "Quillwork memorizes");
}

} // namespace

void MemorizeNotice::tellSuccess() const
{
    notifications.sendUserNotification(title(), success, true);
    playSoundCue(settings, beep);
}

void MemorizeNotice::tellFailure(const QString& message) const
{
    notifications.sendUserNotification(title(), message, false);
}

void memorizeForWindow(SimilarityIndexController& memory, const QString& text, const QString& url,
                       const QString& source, SimilarityIndexController::Progress progress,
                       vectorvault::ContextCallback<MemorizeOutcome> finish, MemorizeNotice notice)
{
    UserNotificationSender& notifications = notice.notifications;
    vectorvault::continueOn(&notifications, memory.memorize(text, url, source, std::move(progress)))
        .then([notice = std::move(notice), finish = std::move(finish)](const MemorizeOutcome& outcome) {
            if (const std::optional<QString> error = outcome.errorMessage()) {
                if (!finish.reachesContext()) {
                    notice.tellFailure(*error);
                }
            } else {
                notice.tellSuccess();
            }
            finish(outcome);
        });
}

} // namespace quillwork
