#pragma once

#include <QString>

namespace quillwork {

// One notification as the sender hands it to a notification centre.
struct UserNotificationRequest {
    QString identifier; // a fresh UUID text per notification; the handle for its removal
    QString title;
    QString message;
    bool playsSound = false;
};

} // namespace quillwork
