#pragma once

#include "memory/MemorizeOutcome.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/ContextCallback.h"

#include <QString>

#include <functional>

namespace quillwork {

class AppSettings;
class UserNotificationSender;

// How the user hears of a memorize that a window asked for, whatever becomes of the window.
struct MemorizeNotice {
    UserNotificationSender& notifications;
    const AppSettings& settings;
    // The desktop's alert sound, played after a success when sounds are on.
    std::function<void()> beep;
    // The notification of a success ("Your text has been remembered.").
    QString success;

    // A notification with the success message, and the sound cue.
    void tellSuccess() const;
    // A notification with what went wrong, for a window that is gone and cannot show it.
    void tellFailure(const QString& message) const;
};

// The one rule of every window that memorizes: closing the window stops neither the storing nor the save, which go
// on to their end. A success is told by a notification (and the sound cue), a failure by the window, or by a
// notification once the window is gone. `progress` and `finish` reach the window only while it lives. The outcome
// is followed from the notification sender, which outlives every window; so is anything a window asks for before
// its memorize and follows to the end by the same rule (a page to fetch).
void memorizeForWindow(SimilarityIndexController& memory, const QString& text, const QString& url,
                       const QString& source, SimilarityIndexController::Progress progress,
                       vectorvault::ContextCallback<MemorizeOutcome> finish, MemorizeNotice notice);

} // namespace quillwork
