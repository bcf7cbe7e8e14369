// Dictation end to end on the test desktop: the program's object graph with the real tray, window registry,
// global shortcuts, microphone (the session's PulseAudio virtual microphone), AAC file, PocketSphinx and memory
// file; OpenAI (Whisper) and the notification service faked at the edge. What the recogniser makes of live speech
// is its own affair (tst_pocketsphinx_recognizer checks what it reads); here the window must show and remember
// exactly what it read from the recording.
#include "CountingAudioBackend.h"
#include "SpokenPhrase.h"
#include "StreamProbe.h"

#include "app/AppSettings.h"
#include "dictation/ui/VoiceView.h"
#include "services/platform/linux/PocketSphinxRecognizer.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "tests/support/MultipartParts.h"
#include "tests/support/StandInViews.h"
#include "tests/support/WiredProgram.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::FakeNotificationDaemon;

class tst_DictationRoads final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    // The program as the composition root wires it, with the fake back-end's addresses, the dictation window's real
    // content, and the microphone's samples counted.
    struct Program : testing::WiredProgram {
        explicit Program(tst_DictationRoads& test)
            : WiredProgram({.endpoints = test.backendEndpoints(30s),
                            .memoryFolder = test.m_data->path(),
                            .recordingsFolder = test.m_data->filePath(QStringLiteral("recordings")),
                            .audio = [&test](AudioBackend& platformAudio) -> AudioBackend& {
                                return test.m_audio.emplace(platformAudio);
                            },
                            .views =
                                [](const SceneViews& real) {
                                    SceneViews views = testing::standInViews();
                                    views.voice = real.voice;
                                    return views;
                                }})
        {
            shortcuts.start();
            program.start();
            memory.loadAtLaunch();
        }

        VoiceView* voiceView()
        {
            QWidget* window = program.windows().window(QStringLiteral("voice-window"));
            return window ? window->findChild<VoiceView*>() : nullptr;
        }
    };

    // Records while the sound file plays into the virtual microphone.
    void recordSpeech(VoiceView& view, const QString& wav)
    {
        AudioRecorder& recorder = view.session().recorder();
        auto* record = view.findChild<QToolButton*>(QStringLiteral("recordButton"));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.hasAccess(), 30000);
        QTest::mouseClick(record, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.recordingLength() >= 0.3, 30000);
        QProcess speaker;
        speaker.start(QStringLiteral("paplay"),
                      {QStringLiteral("-d"), qEnvironmentVariable("QUILLWORK_TEST_VMIC_SINK"), wav});
        QTRY_VERIFY_WITH_TIMEOUT(speaker.state() == QProcess::NotRunning, 60000);
        QCOMPARE(speaker.exitCode(), 0);
        QTest::mouseClick(record, Qt::LeftButton);
        QVERIFY(!recorder.isRecording());
    }

    std::optional<CountingAudioBackend> m_audio;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<FakeNotificationDaemon> m_daemon;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLWORK_TEST_VMIC_SINK"), "needs the test desktop's microphone");
    }
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        m_data = std::make_unique<QTemporaryDir>();
        m_daemon = std::make_unique<FakeNotificationDaemon>();
        QVERIFY(m_daemon->registerOn(QDBusConnection::sessionBus()));
        AppSettings settings;
        settings.setSubmitAndClose(false);
        settings.setPlaySounds(false);
    }
    void cleanup()
    {
        m_daemon.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    void dictateOnTheDeviceFromTheShortcutAndRememberIt()
    {
        const QString wav = m_data->filePath(QStringLiteral("phrase.wav"));
        QVERIFY(writeSpokenPhrase(wav));

        Program program(*this);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+alt+d")});
        QVERIFY(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0);
        QTRY_VERIFY_WITH_TIMEOUT(program.voiceView(), 30000);
        VoiceView& view = *program.voiceView();
        QVERIFY(QTest::qWaitForWindowExposed(view.window()));

        recordSpeech(view, wav);
        if (QTest::currentTestFailed()) {
            return;
        }
        const std::optional<QString> file = view.session().recorder().outputFile();
        QVERIFY(file);
        QVERIFY(file->startsWith(m_data->filePath(QStringLiteral("recordings/"))));
        const QJsonObject stream = probe(*file);
        QCOMPARE(stream["codec_name"].toString(), QStringLiteral("aac"));
        QCOMPARE(stream["sample_rate"].toString(), QStringLiteral("44100"));
        QCOMPARE(stream["channels"].toInt(), 1);
        // Every sample the microphone delivered is in the file, and nothing else.
        const double duration = stream["duration"].toString().toDouble();
        const double delivered = m_audio->deliveredSeconds();
        QVERIFY2(std::abs(duration - delivered) < 0.05,
                 qPrintable(QStringLiteral("%1 s in the file, %2 s delivered").arg(duration).arg(delivered)));

        // The window shows what PocketSphinx on the device reads from the recording.
        QTRY_VERIFY_WITH_TIMEOUT(!view.session().isTranscribing(), 300000);
        const std::optional<QString> transcript = view.session().textFromAudio();
        QVERIFY2(transcript, qPrintable(view.session().errorMessage().value_or(QString())));
        QFuture<QString> reading = PocketSphinxRecognizer().recognize(*file);
        QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), 300000);
        QCOMPARE(*transcript, reading.results().last());
        qInfo() << "heard:" << *transcript;
        QVERIFY2(!transcript->trimmed().isEmpty(), "the recording held no words the recogniser knows");

        auto* remember = view.findChild<QPushButton*>(QStringLiteral("rememberButton"));
        QVERIFY(remember->isEnabled());
        QTest::mouseClick(remember, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(view.session().successMessage(), 60000);
        const QList<vectorvault::SimilarityIndex::IndexItem> items =
            vectorvault::BinaryStore().read(m_data->filePath(QStringLiteral("Quillwork.dat")));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().text, transcript->trimmed());
        QCOMPARE(items.first().metadata.value(QStringLiteral("source")), QStringLiteral("audio"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_daemon->notifications().isEmpty(), 30000);
        QCOMPARE(m_daemon->notifications().last().summary, QStringLiteral("Quillwork memorizes"));
        QCOMPARE(m_daemon->notifications().last().body, QStringLiteral("Your voice has been remembered."));

        // Closing the window deletes the recording.
        view.window()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(*file), 30000);
    }

    void dictateWithWhisper()
    {
        m_server.setTranscription(QStringLiteral("Remember to buy milk."));
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        settings.setAudioModel(AudioModel::openAIWhisper);
        Program program(*this);
        program.program.windows().openWindow(QStringLiteral("voice-window"));
        QTRY_VERIFY_WITH_TIMEOUT(program.voiceView(), 30000);
        VoiceView& view = *program.voiceView();
        recordSpeech(view, qEnvironmentVariable("QUILLWORK_TEST_SPEECH_WAV"));
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(view.session().textFromAudio(),
                                  std::optional<QString>(QStringLiteral("Remember to buy milk.")), 30000);

        const QList<testing::RecordedRequest> requests = m_server.requestsTo("/v1/audio/transcriptions");
        QCOMPARE(requests.size(), 1);
        const QList<testing::MultipartPart> parts =
            testing::multipartParts(requests.first().header("content-type"), requests.first().body);
        QCOMPARE(parts.size(), 2);
        QFile recording(*view.session().recorder().outputFile());
        QVERIFY(recording.open(QIODevice::ReadOnly));
        QCOMPARE(parts[0].fileName, std::optional<QString>(QStringLiteral("audio.m4a")));
        QCOMPARE(parts[0].data, recording.readAll());
        QCOMPARE(parts[1].data, QByteArray("whisper-1"));
    }
};

QTEST_MAIN(tst_DictationRoads)
#include "tst_dictation_roads.moc"
