// The dictation window's content over a pretend microphone and recogniser, the real memory controller (with a
// word-count embedding) and the fake back-end for Whisper: its states, the transcription roads and remembering.
#include "FakeAudioBackend.h"
#include "FakeSpeechRecognition.h"
#include "WordCountEmbeddings.h"

#include "app/AppSettings.h"
#include "dictation/ui/VoiceView.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/MultipartParts.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/InfoView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::RouteBehaviour;

namespace {

enum class State {
    noInputDevice,
    idle,
    recording,
    transcribing,
    partialTranscript,
    transcript,
    playing,
    error,
    remembering
};

} // namespace

Q_DECLARE_METATYPE(State)

class tst_VoiceView final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    struct Fixture {
        Fixture(const QString& memoryFolder, const QString& recordingsFolder, const QUrl& openAI,
                std::chrono::milliseconds requestDeadline)
            : memory(QString::fromLatin1(memoryStoreName),
                     MemoryModel{embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                     memoryFolder)
            , notifications(center)
            , environment{memory,
                          audio,
                          speech,
                          network,
                          ServiceEndpoints{openAI, openAI, 10s, requestDeadline},
                          notifications,
                          [this] { ++beeps; },
                          [this](const QString& title) { screens.append(title); },
                          recordingsFolder}
        {
            auto* layout = new QVBoxLayout(&window);
            view = new VoiceView(settings, environment, true);
            layout->addWidget(view);
        }

        DictationSession& session() { return view->session(); }
        QToolButton* button(const char* name) { return view->findChild<QToolButton*>(QLatin1String(name)); }
        QPushButton* remember() { return view->findChild<QPushButton*>(QStringLiteral("rememberButton")); }
        bool shows(const char* name)
        {
            auto* widget = view->findChild<QWidget*>(QLatin1String(name));
            return widget && widget->isVisibleTo(view);
        }
        std::optional<QString> errorShown()
        {
            auto* box = view->findChild<InfoView*>(QStringLiteral("errorBox"));
            return box ? box->title() : std::nullopt;
        }

        void startRecording() { QTest::mouseClick(button("recordButton"), Qt::LeftButton); }
        // Stops a recording of `seconds` of tone; none speaks nothing into the microphone.
        void stopRecording(double seconds)
        {
            if (seconds > 0) {
                audio.speak(FakeAudioBackend::tone(seconds));
            }
            QTest::mouseClick(button("recordButton"), Qt::LeftButton);
        }
        void recordAndTranscribe(const QString& transcript)
        {
            startRecording();
            stopRecording(0.5);
            speech.finish(transcript);
        }
        QStringList storedTexts()
        {
            QStringList texts;
            if (memory.similarityIndex()) {
                for (const auto& item : memory.similarityIndex()->indexItems()) {
                    texts.append(item.text);
                }
            }
            return texts;
        }

        AppSettings settings;
        QNetworkAccessManager network;
        std::shared_ptr<WordCountEmbeddings> embeddings = std::make_shared<WordCountEmbeddings>();
        SimilarityIndexController memory;
        testing::RecordingNotificationCenter center;
        UserNotificationSender notifications;
        FakeAudioBackend audio;
        FakeSpeechRecognition speech;
        int beeps = 0;
        QStringList screens;
        DictationEnvironment environment;
        QWidget window;
        VoiceView* view = nullptr;
    };

    std::unique_ptr<Fixture> makeFixture(const QString& memoryFolder = {},
                                         std::chrono::milliseconds requestDeadline = std::chrono::minutes(10))
    {
        auto fixture = std::make_unique<Fixture>(memoryFolder.isEmpty() ? m_folder->path() : memoryFolder,
                                                 m_folder->filePath(QStringLiteral("recordings")), m_server.baseUrl(),
                                                 requestDeadline);
        fixture->settings.setSubmitAndClose(false);
        fixture->settings.setAudioModel(AudioModel::apple);
        return fixture;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_log;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init()
    {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
        beginBackendTest();
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        endBackendTest();
    }

    void states_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("permissionShown");
        QTest::addColumn<bool>("playEnabled");
        QTest::addColumn<bool>("rememberEnabled");
        QTest::addColumn<bool>("processingShown");
        QTest::addColumn<bool>("transcriptShown");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("no input device") << State::noInputDevice << true << false << false << false << false << false;
        QTest::newRow("idle") << State::idle << false << false << false << false << false << false;
        QTest::newRow("recording") << State::recording << false << false << false << false << false << false;
        QTest::newRow("transcribing") << State::transcribing << false << true << false << true << false << false;
        QTest::newRow("partial transcript")
            << State::partialTranscript << false << true << false << true << true << false;
        QTest::newRow("transcript") << State::transcript << false << true << true << false << true << false;
        QTest::newRow("playing") << State::playing << false << true << true << false << true << false;
        QTest::newRow("error") << State::error << false << true << false << false << false << true;
        QTest::newRow("remembering") << State::remembering << false << true << false << true << true << false;
    }
    void states()
    {
        QFETCH(State, state);
        QFETCH(bool, permissionShown);
        QFETCH(bool, playEnabled);
        QFETCH(bool, rememberEnabled);
        QFETCH(bool, processingShown);
        QFETCH(bool, transcriptShown);
        QFETCH(bool, errorShown);
        auto fixture = makeFixture();
        fixture->audio.setInputDevice(state != State::noInputDevice);
        fixture->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->window));
        if (state >= State::recording) {
            fixture->startRecording();
        }
        if (state >= State::transcribing) {
            fixture->stopRecording(0.5);
        }
        if (state == State::partialTranscript) {
            fixture->speech.hear(QStringLiteral("hello"));
            QTRY_COMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("hello")));
        }
        if (state == State::error) {
            fixture->speech.fail("the file is damaged");
            QTRY_VERIFY(!fixture->session().isTranscribing());
        } else if (state >= State::transcript) {
            fixture->speech.finish(QStringLiteral("hello world"));
            QTRY_VERIFY(!fixture->session().isTranscribing());
        }
        if (state == State::playing) {
            QTest::mouseClick(fixture->button("playButton"), Qt::LeftButton);
            QVERIFY(fixture->session().recorder().isPlaying());
        }
        if (state == State::remembering) {
            QTest::mouseClick(fixture->remember(), Qt::LeftButton);
            QVERIFY(fixture->session().isRemembering());
        }

        QCOMPARE(fixture->shows("permissionSection"), permissionShown);
        QCOMPARE(fixture->shows("recorderSection"), !permissionShown);
        QCOMPARE(fixture->session().recorder().isRecording(), state == State::recording);
        QCOMPARE(fixture->button("playButton")->isEnabled(), playEnabled);
        QCOMPARE(fixture->remember()->isEnabled(), rememberEnabled);
        QCOMPARE(fixture->shows("processingProgress"), processingShown);
        QCOMPARE(fixture->shows("transcriptArea"), transcriptShown);
        QCOMPARE(fixture->errorShown().has_value(), errorShown);
        QCOMPARE(fixture->button("playButton")->toolTip(),
                 state == State::playing ? QStringLiteral("Stop playing") : QStringLiteral("Play the recording"));
        if (state == State::remembering) {
            QTRY_VERIFY(!fixture->session().isRemembering());
        }
    }

    void theViewSendsItsScreenEvent()
    {
        auto fixture = makeFixture();
        QCOMPARE(fixture->screens, QStringList{QStringLiteral("Content")});
    }

    void aMicrophonePluggedInShowsTheControls()
    {
        auto fixture = makeFixture();
        fixture->audio.setInputDevice(false);
        fixture->window.show();
        QVERIFY(fixture->shows("permissionSection"));
        QVERIFY(fixture->shows("microphoneHint"));
        fixture->audio.setInputDevice(true);
        QVERIFY(fixture->shows("recorderSection"));
        QVERIFY(!fixture->shows("permissionSection"));
    }

    void onTheDeviceTheTranscriptGrowsThenCanBeRemembered()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        QCOMPARE(fixture->speech.calls(), 1);
        QCOMPARE(std::optional<QString>(fixture->speech.lastFile()), fixture->session().recorder().outputFile());
        fixture->speech.hear(QStringLiteral("remember"));
        QTRY_COMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("remember")));
        fixture->speech.hear(QStringLiteral("remember the milk"));
        QTRY_COMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("remember the milk")));
        QVERIFY(!fixture->remember()->isEnabled());
        fixture->speech.finish(QStringLiteral("remember the milk today  \n\n"));
        QTRY_VERIFY(fixture->remember()->isEnabled());

        fixture->settings.setPlaySounds(false);
        QTest::keyClick(fixture->view, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!fixture->session().isRemembering());
        QCOMPARE(fixture->storedTexts(), QStringList{QStringLiteral("remember the milk today")});
        const auto metadata = fixture->memory.similarityIndex()->indexItems().first().metadata;
        QCOMPARE(metadata.value(QStringLiteral("source")), QStringLiteral("audio"));
        QCOMPARE(metadata.value(QStringLiteral("url")), QString());
        QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("Quillwork.dat"))));
        QCOMPARE(fixture->session().successMessage(),
                 std::optional<QString>(QStringLiteral("Your voice has been remembered.")));
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
        QCOMPARE(fixture->center.shown.size(), 1);
        QCOMPARE(fixture->center.shown.first().title, QStringLiteral("Quillwork memorizes"));
        QCOMPARE(fixture->center.shown.first().message, QStringLiteral("Your voice has been remembered."));
        QCOMPARE(fixture->beeps, 0);
        QVERIFY(fixture->window.isVisible());
    }

    void rememberingClosesTheWindowWhenAskedAndBeeps()
    {
        auto fixture = makeFixture();
        fixture->settings.setSubmitAndClose(true);
        fixture->settings.setPlaySounds(true);
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("close after this"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTRY_VERIFY(!fixture->window.isVisible());
        QCOMPARE(fixture->storedTexts(), QStringList{QStringLiteral("close after this")});
        QCOMPARE(fixture->beeps, 1);
    }

    void aSecondPressStoresOnce()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("only once please"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTest::keyClick(fixture->view, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!fixture->session().isRemembering());
        QCOMPARE(fixture->storedTexts(), QStringList{QStringLiteral("only once please")});
        QCOMPARE(fixture->center.shown.size(), 1);
        QCOMPARE(fixture->embeddings->encodeCount(), 2); // the index's test sentence and the one chunk
    }

    void withoutATranscriptRememberDoesNothingAndNeverCloses_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::newRow("recording but no transcript yet") << QString();
        QTest::newRow("blank transcript") << QStringLiteral("   ");
    }
    void withoutATranscriptRememberDoesNothingAndNeverCloses()
    {
        QFETCH(QString, heard);
        auto fixture = makeFixture();
        fixture->settings.setSubmitAndClose(true);
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        if (!heard.isNull()) {
            fixture->speech.finish(heard);
            QTRY_VERIFY(!fixture->session().isTranscribing());
            QCOMPARE(fixture->errorShown(),
                     std::optional<QString>(QStringLiteral("No speech was recognized in the recording.")));
        }
        QVERIFY(fixture->session().recorder().outputFile());
        QVERIFY(!fixture->remember()->isEnabled());
        fixture->session().rememberAndMaybeClose();
        QTest::keyClick(fixture->view, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(fixture->window.isVisible());
        QVERIFY(!fixture->session().isRemembering());
        QCOMPARE(fixture->storedTexts(), QStringList());
    }

    void aFailedSaveKeepsTheTranscriptAndTheWindow()
    {
        auto fixture = makeFixture(m_folder->filePath(QStringLiteral("no/such/folder")));
        fixture->settings.setSubmitAndClose(true);
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("keep me"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTRY_VERIFY(!fixture->session().isRemembering());
        QVERIFY(fixture->errorShown());
        QVERIFY(fixture->errorShown()->startsWith(QStringLiteral("Unresolved error ")));
        QCOMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("keep me")));
        QVERIFY(fixture->remember()->isEnabled());
        QVERIFY(fixture->window.isVisible());
        QCOMPARE(fixture->center.shown.size(), 0);
    }

    void theSuccessMessageGoesEightSecondsAfterTheRunThatSetIt()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("first thought"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTRY_VERIFY(fixture->session().successMessage());
        // A second remembering a few seconds later: the first one's clearing does not take its message.
        QTest::qWait(3000);
        fixture->recordAndTranscribe(QStringLiteral("second thought"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTRY_VERIFY(fixture->session().successMessage());
        QElapsedTimer shown;
        shown.start();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->session().successMessage(), 12000);
        // The first run's clearing was due at most 5 s after the second message; a coarse timer may fire up to
        // 5 % early.
        QVERIFY2(shown.elapsed() >= 6500, qPrintable(QString::number(shown.elapsed())));
    }

    void aRecordingWithoutAudioTranscribesNothing()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("the first take"));
        QTRY_COMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("the first take")));
        const QString firstFile = *fixture->session().recorder().outputFile();
        fixture->startRecording();
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
        fixture->stopRecording(0);
        QCOMPARE(fixture->speech.calls(), 1);
        QCOMPARE(fixture->session().recorder().outputFile(), std::nullopt);
        QVERIFY(!QFile::exists(firstFile));
        QVERIFY(!fixture->remember()->isEnabled());
        QVERIFY(!fixture->button("playButton")->isEnabled());
    }

    void aNewRecordingEndsTheEarlierTranscription()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        fixture->startRecording();
        QVERIFY(fixture->speech.lastWasCanceled());
        QVERIFY(!fixture->session().isTranscribing());
        fixture->speech.finish(QStringLiteral("late words of the first take"));
        QTest::qWait(50);
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
        fixture->stopRecording(0.5);
        fixture->speech.finish(QStringLiteral("the second take"));
        QTRY_COMPARE(fixture->session().textFromAudio(), std::optional<QString>(QStringLiteral("the second take")));
    }

    void closingDeletesTheRecordingAndClearsTheWindow()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("private words"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        const QString file = *fixture->session().recorder().outputFile();
        fixture->window.hide();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
        fixture->window.show();
        QVERIFY(!fixture->shows("transcriptArea"));
        QVERIFY(!fixture->button("playButton")->isEnabled());
    }

    void aRecordingClosedDuringItsTranscriptionGoesWhenItEnds()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        const QString file = *fixture->session().recorder().outputFile();
        fixture->window.hide();
        QVERIFY(QFile::exists(file));
        fixture->speech.finish(QStringLiteral("words"));
        QTRY_VERIFY(!QFile::exists(file));
    }

    void transcriptsAreLoggedAsTheirSize()
    {
        auto fixture = makeFixture();
        fixture->window.show();
        fixture->recordAndTranscribe(QStringLiteral("my secret plan"));
        QTRY_VERIFY(fixture->remember()->isEnabled());
        QTest::mouseClick(fixture->remember(), Qt::LeftButton);
        QTRY_VERIFY(fixture->session().successMessage());
        QVERIFY(m_log.contains(QStringLiteral("=> speechToText.result <14 characters>")));
        QVERIFY(m_log.contains(QStringLiteral("=> Sending <14 characters>")));
        for (const QString& line : std::as_const(m_log)) {
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));
        }
    }

    void onTheDeviceFailuresAreShown_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("message");
        QTest::newRow("language not available") << false << "Speech recognition is not currently available.";
        QTest::newRow("recognition fails") << true << "Speech recognition failed: the file is damaged";
    }
    void onTheDeviceFailuresAreShown()
    {
        QFETCH(bool, available);
        QFETCH(QString, message);
        auto fixture = makeFixture();
        fixture->speech.setAvailable(available);
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        if (available) {
            fixture->speech.hear(QStringLiteral("half"));
            fixture->speech.fail("the file is damaged");
        }
        QTRY_VERIFY(!fixture->session().isTranscribing());
        QCOMPARE(fixture->errorShown(), std::optional<QString>(message));
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
        QVERIFY(fixture->button("recordButton")->isEnabled());
    }

    void whisperUploadsTheRecordingOnce()
    {
        m_server.setTranscription(QStringLiteral("Transcribed by Whisper."));
        auto fixture = makeFixture();
        fixture->settings.setOpenAIToken(QStringLiteral("sk-test"));
        fixture->settings.setAudioModel(AudioModel::openAIWhisper);
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        QVERIFY(fixture->shows("processingProgress"));
        QTRY_COMPARE(fixture->session().textFromAudio(),
                     std::optional<QString>(QStringLiteral("Transcribed by Whisper.")));
        QCOMPARE(fixture->speech.calls(), 0);

        const QList<testing::RecordedRequest> requests = m_server.requestsTo("/v1/audio/transcriptions");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer sk-test"));
        const QList<testing::MultipartPart> parts =
            testing::multipartParts(requests.first().header("content-type"), requests.first().body);
        QCOMPARE(parts.size(), 2);
        QFile recording(*fixture->session().recorder().outputFile());
        QVERIFY(recording.open(QIODevice::ReadOnly));
        QCOMPARE(parts[0].name, QByteArray("file"));
        QCOMPARE(parts[0].fileName, std::optional<QString>(QStringLiteral("audio.m4a")));
        QCOMPARE(parts[0].data, recording.readAll());
        QCOMPARE(parts[1].name, QByteArray("model"));
        QCOMPARE(parts[1].data, QByteArray("whisper-1"));
        QVERIFY(m_log.contains(QStringLiteral("=> speechToText...")));
        QVERIFY(m_log.contains(QStringLiteral("=> speechToText.transcribing...")));
    }

    void whisperErrorsAreShown()
    {
        m_server.failWith("/v1/audio/transcriptions", 401, R"({"error":{"message":"Incorrect API key provided"}})");
        auto fixture = makeFixture();
        fixture->settings.setAudioModel(AudioModel::openAIWhisper);
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        QTRY_VERIFY(!fixture->session().isTranscribing());
        // The request goes out even without a token; the service's refusal is what the user reads.
        QCOMPARE(m_server.requestsTo("/v1/audio/transcriptions").size(), 1);
        QCOMPARE(fixture->errorShown(),
                 std::optional<QString>(QStringLiteral("OpenAI refused the API token: check it in Settings → Tokens. "
                                                       "(HTTP 401: Incorrect API key provided)")));
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
    }

    // A transcript's answer is bounded in size and in time, and each bound ends in an error the window shows.
    void whisperAnswersPastTheirBoundsAreShown_data()
    {
        QTest::addColumn<bool>("huge");
        QTest::addColumn<QString>("error");
        QTest::newRow("a transcript past 1 MB")
            << true << "The answer could not be read: the answer is larger than 1 MB";
        QTest::newRow("a byte every 100 ms, never the end")
            << false << "The server did not finish its answer within 1 second,";
    }

    void whisperAnswersPastTheirBoundsAreShown()
    {
        QFETCH(bool, huge);
        QFETCH(QString, error);
        if (huge)
            m_server.setTranscription(QString(1100 * 1024, QLatin1Char('a')));
        else
            m_server.setBehaviour("/v1/audio/transcriptions", RouteBehaviour::idleTrickle(100));
        // Only the row that is to meet the overall time-out gets a short one.
        auto fixture = makeFixture({}, huge ? 10min : 1s);
        fixture->settings.setOpenAIToken(QStringLiteral("sk-test"));
        fixture->settings.setAudioModel(AudioModel::openAIWhisper);
        fixture->window.show();
        fixture->startRecording();
        fixture->stopRecording(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->session().isTranscribing(), 30000);
        QVERIFY2(fixture->errorShown().value_or(QString()).contains(error),
                 qPrintable(fixture->errorShown().value_or(QStringLiteral("no error"))));
        QCOMPARE(fixture->session().textFromAudio(), std::nullopt);
    }

    void recorderFailuresAreShown()
    {
        auto fixture = makeFixture();
        fixture->audio.failCaptureWith(QStringLiteral("the device is busy"));
        fixture->window.show();
        fixture->startRecording();
        QCOMPARE(fixture->errorShown(),
                 std::optional<QString>(QStringLiteral("The microphone could not be started: the device is busy")));
        QVERIFY(!fixture->session().recorder().isRecording());
    }
};

QTEST_MAIN(tst_VoiceView)
#include "tst_voice_view.moc"
