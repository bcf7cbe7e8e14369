// The recorder over a pretend microphone and the real AAC encoder: files, timers, progress, permission and
// failures.
#include "FakeAudioBackend.h"

#include "services/audio/AudioRecorder.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstring>

using namespace quillwork;

class tst_AudioRecorder final : public QObject {
    Q_OBJECT

private:
    QString recordingsFolder() const { return m_folder->filePath(QStringLiteral("recordings")); }

    // One recording of the given audio; none records nothing at all.
    std::optional<QString> record(AudioRecorder& recorder, const QList<double>& seconds)
    {
        recorder.startRecording();
        for (const double length : seconds) {
            m_audio.speak(FakeAudioBackend::tone(length));
        }
        recorder.stopRecording();
        return recorder.outputFile();
    }

    FakeAudioBackend m_audio;
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_log;

private Q_SLOTS:
    void init()
    {
        m_audio.setInputDevice(true);
        m_audio.failCaptureWith({});
        m_audio.failFileCreationWith({});
        m_folder = std::make_unique<QTemporaryDir>();
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    }
    void cleanup() { vectorvault::setLogSink({}); }

    void accessFollowsTheInputDevice()
    {
        m_audio.setInputDevice(false);
        AudioRecorder recorder(m_audio, recordingsFolder());
        // Another window's recorder that came and went takes nothing from this one.
        std::make_unique<AudioRecorder>(m_audio, recordingsFolder()).reset();
        recorder.checkMicrophonePermission();
        QVERIFY(!recorder.hasAccess());
        QCOMPARE(m_log, (QStringList{"=> checkMicrophonePermission()", "No audio input device found."}));

        // A microphone plugged in while the window waits gives access at once.
        QSignalSpy changed(&recorder, &AudioRecorder::changed);
        m_audio.setInputDevice(true);
        QVERIFY(recorder.hasAccess());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_log.last(), QStringLiteral("Microphone access previously granted."));
        // Access once given stays, as the window never takes its controls away again.
        m_audio.setInputDevice(false);
        QVERIFY(recorder.hasAccess());
    }

    void eachRecordingGetsANewPrivateFileAndTheOldOneGoes()
    {
        AudioRecorder recorder(m_audio, recordingsFolder());
        const std::optional<QString> first = record(recorder, {0.5});
        QVERIFY(first);
        const QRegularExpression name(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.m4a$"));
        QVERIFY2(name.match(QFileInfo(*first).fileName()).hasMatch(), qPrintable(*first));
        QCOMPARE(QFileInfo(*first).absolutePath(), recordingsFolder());
        QVERIFY(QFileInfo(*first).size() > 0);
        QCOMPARE(QFile::permissions(*first) & 0x0077, QFile::Permissions());
        QCOMPARE(QFile::permissions(recordingsFolder()) & 0x0077, QFile::Permissions());
        QVERIFY(m_log.contains(QStringLiteral("=> AudioRecorder.isRecording: false ") + *first));

        const std::optional<QString> second = record(recorder, {0.3, 0.3});
        QVERIFY(second);
        QVERIFY(*second != *first);
        QVERIFY(!QFile::exists(*first));
        QVERIFY(QFile::exists(*second));
    }

    void aRecordingWithoutAudioLeavesNoFile()
    {
        AudioRecorder recorder(m_audio, recordingsFolder());
        const std::optional<QString> first = record(recorder, {0.5});
        QVERIFY(first);
        QCOMPARE(record(recorder, {}), std::nullopt);
        QVERIFY(!QFile::exists(*first));
        QVERIFY(m_log.contains(QStringLiteral("=> AudioRecorder.isRecording: false none")));
    }

    void destroyingTheRecorderDeletesItsRecording()
    {
        std::optional<QString> file;
        {
            AudioRecorder recorder(m_audio, recordingsFolder());
            file = record(recorder, {0.2});
            QVERIFY(file && QFile::exists(*file));
        }
        QVERIFY(!QFile::exists(*file));
    }

    void playingBeforeAnyRecordingChangesNothing()
    {
        AudioRecorder recorder(m_audio, recordingsFolder());
        QSignalSpy changed(&recorder, &AudioRecorder::changed);
        recorder.play();
        QCOMPARE(m_log.last(), QStringLiteral("Audio file URL is nil"));
        QVERIFY(!recorder.isPlaying());
        QVERIFY(!recorder.isTimerRunning());
        QCOMPARE(changed.size(), 0);
    }

    // While recording the bar follows the microphone: empty at the start and in silence, near full for loud audio,
    // and the time runs.
    void whileRecordingTheBarShowsTheLevelAndTheTimeRuns_data()
    {
        QTest::addColumn<int>("amplitude");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("silence") << 0 << 0.0 << 0.0;
        QTest::newRow("below the floor (-66 dBFS)") << 16 << 0.0 << 0.0;
        QTest::newRow("quiet (-40 dBFS)") << 328 << 30.0 << 37.0;
        QTest::newRow("speech (-12 dBFS)") << 8000 << 77.0 << 83.0;
        QTest::newRow("full scale") << 32767 << 99.9 << 100.0;
        QTest::newRow("full scale, negative") << -32768 << 100.0 << 100.0;
    }
    void whileRecordingTheBarShowsTheLevelAndTheTimeRuns()
    {
        QFETCH(int, amplitude);
        QFETCH(double, low);
        QFETCH(double, high);
        AudioRecorder recorder(m_audio, recordingsFolder());
        recorder.startRecording();
        QVERIFY(recorder.isRecording());
        QCOMPARE(recorder.progressValue(), 0.0);
        QCOMPARE(recorder.progressTotal(), 100.0);
        m_audio.speak(FakeAudioBackend::tone(0.1));
        QVERIFY(recorder.progressValue() > 0);
        // A buffer whose loudest sample has the row's amplitude.
        QByteArray samples(4410 * 2, '\0');
        const auto loudest = std::int16_t(amplitude);
        std::memcpy(samples.data() + 2000, &loudest, sizeof(loudest));
        m_audio.speak(samples);
        QVERIFY2(recorder.progressValue() >= low && recorder.progressValue() <= high,
                 qPrintable(QString::number(recorder.progressValue())));
        QCOMPARE(recorder.inputLevel(), recorder.progressValue());
        QTRY_VERIFY(recorder.currentTime() >= 0.3);
        QCOMPARE(recorder.currentTime(), recorder.recordingLength());
        recorder.stopRecording();
        const double length = recorder.recordingLength();
        QVERIFY(length >= 0.3);
        // Afterwards the time shows the recording's length and the bar is empty.
        QCOMPARE(recorder.currentTime(), length);
        QCOMPARE(recorder.progressValue(), 0.0);
        QVERIFY(!recorder.isTimerRunning());
    }

    void playbackShowsThePlayersPosition()
    {
        AudioRecorder recorder(m_audio, recordingsFolder());
        QVERIFY(record(recorder, {0.5}));
        recorder.play();
        recorder.play();
        QVERIFY(recorder.isPlaying());
        QVERIFY(recorder.isTimerRunning());
        FakeAudioBackend::Player* player = m_audio.player();
        QVERIFY(player);
        QCOMPARE(recorder.progressTotal(), 2.0);
        // Until playback has moved, the time shows the recording's length.
        QCOMPARE(recorder.currentTime(), recorder.recordingLength());
        player->moveTo(1.25);
        QCOMPARE(recorder.currentTime(), 1.25);
        QCOMPARE(recorder.progressValue(), 1.25);
        QTRY_VERIFY(recorder.playbackLength() > 0);

        recorder.stopPlayback();
        QVERIFY(!recorder.isPlaying());
        QVERIFY(!recorder.isTimerRunning());
        QCOMPARE(recorder.playbackLength(), 0.0);

        // The end of the file stops the ticks.
        recorder.play();
        m_audio.player()->reachTheEnd();
        QTRY_VERIFY(!recorder.isTimerRunning());
    }

    void aNewRecordingDropsThePlayer()
    {
        AudioRecorder recorder(m_audio, recordingsFolder());
        QVERIFY(record(recorder, {0.5}));
        recorder.play();
        QVERIFY(m_audio.player());
        recorder.startRecording();
        QVERIFY(!m_audio.player());
        QCOMPARE(recorder.progressValue(), 0.0);
        recorder.stopRecording();
    }

    void failuresAreReportedAndEndTheRecording_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("keepsAFile");
        QTest::newRow("the microphone does not start") << "capture"
                                                       << "AudioEngine didn't start: busy"
                                                       << "The microphone could not be started: busy" << false;
        QTest::newRow("the file cannot be made") << "file"
                                                 << "Failed to create audio file: disk full"
                                                 << "The recording file could not be created: disk full" << false;
        QTest::newRow("the microphone goes away") << "lost"
                                                  << "AudioEngine stopped: unplugged"
                                                  << "The microphone stopped: unplugged" << true;
    }
    void failuresAreReportedAndEndTheRecording()
    {
        QFETCH(QString, failure);
        QFETCH(QString, logged);
        QFETCH(QString, shown);
        QFETCH(bool, keepsAFile);
        if (failure == QLatin1String("capture")) {
            m_audio.failCaptureWith(QStringLiteral("busy"));
        } else if (failure == QLatin1String("file")) {
            m_audio.failFileCreationWith(QStringLiteral("disk full"));
        }
        AudioRecorder recorder(m_audio, recordingsFolder());
        QSignalSpy failed(&recorder, &AudioRecorder::failed);
        recorder.startRecording();
        m_audio.speak(FakeAudioBackend::tone(0.5));
        if (failure == QLatin1String("lost")) {
            m_audio.loseMicrophone(QStringLiteral("unplugged"));
        }
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), shown);
        QVERIFY(m_log.contains(logged));
        QTRY_VERIFY(!recorder.isRecording());
        QTRY_VERIFY(!m_audio.isCapturing());
        QVERIFY(!recorder.isTimerRunning());
        QCOMPARE(recorder.outputFile().has_value(), keepsAFile);
        if (keepsAFile) {
            QVERIFY(QFileInfo(*recorder.outputFile()).size() > 0);
        } else {
            QVERIFY(QDir(recordingsFolder()).isEmpty());
        }
        // The recorder stays usable.
        m_audio.failCaptureWith({});
        m_audio.failFileCreationWith({});
        QVERIFY(record(recorder, {0.2}));
    }
};

QTEST_MAIN(tst_AudioRecorder)
#include "tst_audio_recorder.moc"
