// The stand-ins of a desktop that lacks a feature: each says so, and none reports a success.
#include "services/platform/NullAudioBackend.h"
#include "services/platform/NullScreenshotBackend.h"
#include "services/platform/NullSpeechRecognitionBackend.h"
#include "services/platform/NullTextRecognizer.h"
#include "vectorvault/VectorvaultLog.h"

#include <QTest>

#include <exception>

using namespace quillwork;

class NullPlatformTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void audioRecordsAndPlaysNothing();
    void speechIsRecognisedInNoLanguage();
    void screenCaptureReportsTheSessionUnsupported();
    void textRecognitionReadsNothingAndSaysWhy();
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

QTEST_GUILESS_MAIN(NullPlatformTest)
#include "tst_null_platform.moc"
