#include "services/ScreenshotService.h"

#include <QBuffer>
#include <QtConcurrent>

#include <cmath>

namespace quillwork {

namespace {

std::optional<QByteArray> jpeg(const QImage& image, double compressionFactor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int quality = int(std::lround(std::clamp(compressionFactor, 0.0, 1.0) * 100));
    if (image.isNull() || !image.save(&buffer, "JPEG", quality)) {
        return std::nullopt;
    }
    return bytes;
}

ScreenshotService::Capture encode(const QList<QImage>& images, int maxWidth, double compressionFactor)
{
    ScreenshotService::Capture capture;
    for (const QImage& image : images) {
        const std::optional<QByteArray> bytes = jpeg(ScreenshotService::resize(image, maxWidth), compressionFactor);
        if (!bytes) {
            return {{}, ScreenshotError::imageConversionError};
        }
        capture.jpegs.append(*bytes);
    }
    return capture;
}

} // namespace

ScreenshotService::ScreenshotService(ScreenshotBackend& backend)
    : m_backend(backend)
{}

ScreenshotBackend::Grab ScreenshotService::grabScreens()
{
    return m_backend.grabScreens();
}

QFuture<ScreenshotService::Capture> ScreenshotService::captureScreens(int maxWidth, double compressionFactor)
{
    ScreenshotBackend::Grab grab = grabScreens();
    if (grab.error) {
        return QtFuture::makeReadyFuture(Capture{{}, grab.error});
    }
    return QtConcurrent::run([images = std::move(grab.images), maxWidth, compressionFactor] {
        return encode(images, maxWidth, compressionFactor);
    });
}

QImage ScreenshotService::resize(const QImage& image, int maxWidth)
{
    if (image.width() <= maxWidth || maxWidth <= 0) {
        return image;
    }
    return image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
}

} // namespace quillwork
