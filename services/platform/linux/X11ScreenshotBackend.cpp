#include "services/platform/linux/X11ScreenshotBackend.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace quillwork {

ScreenshotBackend::Grab X11ScreenshotBackend::grabScreens()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return {{}, ScreenshotError::unsupportedSession};
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return {{}, ScreenshotError::displayListError};
    }
    Grab grab;
    for (QScreen* screen : screens) {
        // Window 0 is the root window; the screen's own geometry cuts its part out of it.
        const QImage image = screen->grabWindow(0).toImage();
        if (image.isNull()) {
            return {{}, ScreenshotError::screenshotCreationError};
        }
        grab.images.append(image);
    }
    return grab;
}

} // namespace quillwork
