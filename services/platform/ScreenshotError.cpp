#include "services/platform/ScreenshotError.h"

#include <QCoreApplication>

namespace quillwork {

QString screenshotErrorText(ScreenshotError error)
{
    switch (error) {
    case ScreenshotError::displayListError:
        return QCoreApplication::translate("ScreenshotError", "No screen was found to capture.");
    case ScreenshotError::screenshotCreationError:
        return QCoreApplication::translate("ScreenshotError", "The screen could not be captured.");
    case ScreenshotError::imageConversionError:
        return QCoreApplication::translate("ScreenshotError", "The screen image could not be converted to JPEG.");
    case ScreenshotError::unsupportedSession:
        return QCoreApplication::translate(
            "ScreenshotError",
            "Screen capture needs an X11 session. Under Wayland, start Quillwork with QT_QPA_PLATFORM=xcb (XWayland).");
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
