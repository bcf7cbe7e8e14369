#include "services/platform/linux/X11ScreenshotBackend.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace quillwork {

bool X11ScreenshotBackend::isSupportedHere()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

ScreenshotBackend::Grab X11ScreenshotBackend::grabScreens()
{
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
