// The screen capture's scaling and encoding, and the capture where a session gives no screen pixels.
#include "services/ScreenshotService.h"
#include "services/platform/linux/LinuxPlatform.h"
#include "services/platform/linux/X11ScreenshotBackend.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace quillwork;

namespace {

// Hands out fixed images, as a desktop with these screens would.
class FixedScreens final : public ScreenshotBackend {
public:
    explicit FixedScreens(QList<QImage> images)
        : m_images(std::move(images))
    {}
    Grab grabScreens() override { return {m_images, std::nullopt}; }

private:
    QList<QImage> m_images;
};

QImage screen(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class ScreenshotServiceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resizeNeverEnlarges_data();
    void resizeNeverEnlarges();
    void everyScreenBecomesAJpegInOrder();
    void theCompressionFactorSetsTheQuality();
    void aSessionWithoutX11IsNotCapturedBlack();
};

void ScreenshotServiceTest::resizeNeverEnlarges_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("wider") << QSize(1280, 1024) << 512 << QSize(512, 410);
    QTest::newRow("full HD to 1024") << QSize(1920, 1080) << 1024 << QSize(1024, 576);
    QTest::newRow("narrower") << QSize(400, 300) << 512 << QSize(400, 300);
    QTest::newRow("exactly as wide") << QSize(512, 100) << 512 << QSize(512, 100);
    QTest::newRow("tall and narrow") << QSize(600, 4000) << 512 << QSize(512, 3413);
}

void ScreenshotServiceTest::resizeNeverEnlarges()
{
    QFETCH(QSize, size);
    QFETCH(int, maxWidth);
    QTEST(ScreenshotService::resize(screen(size, Qt::white), maxWidth).size(), "resized");
}

void ScreenshotServiceTest::everyScreenBecomesAJpegInOrder()
{
    FixedScreens screens({screen({1280, 1024}, Qt::red), screen({800, 600}, Qt::blue)});
    ScreenshotService service(screens);
    QFuture<ScreenshotService::Capture> capture = service.captureScreens(1024, 0.4);
    QTRY_VERIFY(capture.isFinished());
    QCOMPARE(capture.result().error, std::nullopt);
    QCOMPARE(capture.result().jpegs.size(), 2);
    const QImage first = QImage::fromData(capture.result().jpegs.at(0), "JPEG");
    const QImage second = QImage::fromData(capture.result().jpegs.at(1), "JPEG");
    QCOMPARE(first.size(), QSize(1024, 819));
    QCOMPARE(second.size(), QSize(800, 600));
    QVERIFY(qRed(first.pixel(10, 10)) > 200 && qBlue(first.pixel(10, 10)) < 60);
    QVERIFY(qBlue(second.pixel(10, 10)) > 200 && qRed(second.pixel(10, 10)) < 60);
}

void ScreenshotServiceTest::theCompressionFactorSetsTheQuality()
{
    // A busy picture, so that the quality shows in the size.
    QImage busy = screen({640, 480}, Qt::white);
    QPainter painter(&busy);
    for (int i = 0; i < 480; i += 3) {
        painter.setPen(QColor::fromHsv(i % 360, 255, 200));
        painter.drawLine(0, i, 640, 480 - i);
    }
    painter.end();
    FixedScreens screens({busy});
    ScreenshotService service(screens);
    QFuture<ScreenshotService::Capture> low = service.captureScreens(640, 0.1);
    QFuture<ScreenshotService::Capture> high = service.captureScreens(640, 0.9);
    QTRY_VERIFY(low.isFinished() && high.isFinished());
    QVERIFY(low.result().jpegs.first().size() < high.result().jpegs.first().size());
}

void ScreenshotServiceTest::aSessionWithoutX11IsNotCapturedBlack()
{
    // This test runs on the offscreen platform, which, like Wayland without XWayland, has no root window to read.
    QVERIFY(!X11ScreenshotBackend::isSupportedHere());
    LinuxPlatform platform;
    ScreenshotService service(platform.screenshotBackend());
    QFuture<ScreenshotService::Capture> capture = service.captureScreens(512, 0.4);
    QVERIFY(capture.isFinished());
    QVERIFY(capture.result().jpegs.isEmpty());
    QCOMPARE(capture.result().error, std::optional(ScreenshotError::unsupportedSession));
    QVERIFY(screenshotErrorText(ScreenshotError::unsupportedSession).contains(QStringLiteral("X11")));
}

QTEST_MAIN(ScreenshotServiceTest)
#include "tst_screenshot_service.moc"
