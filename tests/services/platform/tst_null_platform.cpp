// The stand-ins of a desktop that lacks a feature: each says so, and none reports a success. Without an X server
// the clipboard is the process's own, and its read tells text from what is not.
#include "services/platform/NullScreenshotBackend.h"
#include "services/platform/QtClipboardTextReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

using namespace quillwork;

Q_DECLARE_METATYPE(ClipboardText::Problem)

class NullPlatformTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenCaptureReportsTheSessionUnsupported();
    void clipboardWithoutAnXServerIsReadInProcess_data();
    void clipboardWithoutAnXServerIsReadInProcess();
};

void NullPlatformTest::screenCaptureReportsTheSessionUnsupported()
{
    const ScreenshotBackend::Grab grab = NullScreenshotBackend().grabScreens();
    QVERIFY(grab.images.isEmpty());
    QCOMPARE(grab.error, std::optional(ScreenshotError::unsupportedSession));
}

void NullPlatformTest::clipboardWithoutAnXServerIsReadInProcess_data()
{
    // What the clipboard holds: a text (none when null), an image, data of a format of its own (none when empty).
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("otherFormat");
    // A null text: the read delivers none, for the problem's reason.
    QTest::addColumn<QString>("delivered");
    QTest::addColumn<ClipboardText::Problem>("problem");

    const QString text = QStringLiteral("the user's own text");
    const QString atTheBound(ClipboardTextReader::maximumBytes, QLatin1Char('a'));
    const QString other = QStringLiteral("application/x-quillwork-other");
    using Problem = ClipboardText::Problem;
    QTest::newRow("a text") << text << false << QString() << text << Problem::empty;
    QTest::newRow("a text beside an image") << text << true << QString() << text << Problem::empty;
    QTest::newRow("a text at the bound") << atTheBound << false << QString() << atTheBound << Problem::empty;
    QTest::newRow("a text past the bound")
        << atTheBound + QLatin1Char('a') << false << QString() << QString() << Problem::tooLarge;
    QTest::newRow("a text past the bound in UTF-8 bytes")
        << QString(ClipboardTextReader::maximumBytes / 2 + 1, QChar(0xe9)) << false << QString() << QString()
        << Problem::tooLarge;
    QTest::newRow("nothing copied") << QString() << false << QString() << QString() << Problem::empty;
    QTest::newRow("an image") << QString() << true << QString() << QString() << Problem::image;
    QTest::newRow("data of another kind") << QString() << false << other << QString() << Problem::otherData;
}

void NullPlatformTest::clipboardWithoutAnXServerIsReadInProcess()
{
    QFETCH(QString, text);
    QFETCH(bool, image);
    QFETCH(QString, otherFormat);
    QFETCH(QString, delivered);
    QFETCH(ClipboardText::Problem, problem);

    auto* copied = new QMimeData;
    if (!text.isNull()) {
        copied->setText(text);
    }
    if (image) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        copied->setImageData(picture);
    }
    if (!otherFormat.isEmpty()) {
        copied->setData(otherFormat, QByteArrayLiteral("\x01\x02"));
    }
    QGuiApplication::clipboard()->setMimeData(copied);

    QFuture<ClipboardText> read = QtClipboardTextReader().readText();
    QVERIFY(read.isFinished());
    const ClipboardText clipboard = read.result();
    QCOMPARE(clipboard.text.has_value(), !delivered.isNull());
    if (clipboard.text) {
        QCOMPARE(*clipboard.text, delivered);
    } else {
        QCOMPARE(clipboard.problem, problem);
    }
}

QTEST_MAIN(NullPlatformTest)
#include "tst_null_platform.moc"
