// The stand-ins of a desktop that lacks a feature: each says so, and none reports a success. Without an X server
// the clipboard is the process's own, and its read tells text from what is not.
#include "services/platform/NullAudioBackend.h"
#include "services/platform/NullScreenshotBackend.h"
#include "services/platform/NullSpeechRecognitionBackend.h"
#include "services/platform/NullTextRecognizer.h"
#include "services/platform/QtClipboardTextReader.h"
#include "vectorvault/VectorvaultLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <exception>

using namespace quillwork;

Q_DECLARE_METATYPE(ClipboardText::Problem)

class NullPlatformTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void audioRecordsAndPlaysNothing();
    void speechIsRecognisedInNoLanguage();
    void screenCaptureReportsTheSessionUnsupported();
    void textRecognitionReadsNothingAndSaysWhy();
    void clipboardWithoutAnXServerIsReadInProcess_data();
    void clipboardWithoutAnXServerIsReadInProcess();
};

void NullPlatformTest::audioRecordsAndPlaysNothing()
{
    NullAudioBackend audio;
    QVERIFY(!audio.hasInputDevice());
    QVERIFY(!audio.canOpenSoundSettings());
    QVERIFY(!audio.openSoundSettings());
    bool called = false;
    const auto handler = [&called](const auto&) { called = true; };
    const OrError<AudioCapture> capture = audio.startCapture(handler, handler);
    const OrError<AudioFileWriter> writer = audio.createFileWriter(QStringLiteral("/tmp/never.m4a"));
    const OrError<AudioPlayer> player = audio.play(QStringLiteral("/tmp/never.m4a"), handler);
    QVERIFY(!capture && !writer && !player);
    QVERIFY(capture.error.contains(QStringLiteral("recording")));
    QVERIFY(writer.error.contains(QStringLiteral("sound files")));
    QVERIFY(player.error.contains(QStringLiteral("playback")));
    QVERIFY(!called);
}

void NullPlatformTest::speechIsRecognisedInNoLanguage()
{
    NullSpeechRecognitionBackend speech;
    QVERIFY(!speech.isAvailable(QLocale(QStringLiteral("en_US"))));
    QVERIFY(!speech.isAvailable(QLocale::c()));
    QFuture<QString> recognition = speech.recognize(QStringLiteral("/tmp/never.m4a"));
    QVERIFY(recognition.isFinished());
    try {
        recognition.results();
        QFAIL("a recognition without a recogniser ended without an error");
    } catch (const std::exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("this desktop has no speech recogniser"));
    }
}

void NullPlatformTest::screenCaptureReportsTheSessionUnsupported()
{
    const ScreenshotBackend::Grab grab = NullScreenshotBackend().grabScreens();
    QVERIFY(grab.images.isEmpty());
    QCOMPARE(grab.error, std::optional(ScreenshotError::unsupportedSession));
}

void NullPlatformTest::textRecognitionReadsNothingAndSaysWhy()
{
    QStringList log;
    vectorvault::setLogSink([&log](const QString& line) { log.append(line); });
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFuture<std::optional<QString>> text = NullTextRecognizer().recognizeText(image);
    vectorvault::setLogSink({});
    QVERIFY(text.isFinished());
    QCOMPARE(text.result(), std::optional<QString>());
    QCOMPARE(log,
             QStringList{QStringLiteral("Failed to perform text recognition: this desktop has no text recogniser")});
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
