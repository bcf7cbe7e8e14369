// Recognition on the device with PocketSphinx and Debian's US English model, on speech made by espeak-ng: what it
// can read (from a wave file, and from the phrase recorded as the recorder writes it), which languages it offers,
// and how it fails.
#include "SpokenPhrase.h"

#include "services/platform/linux/FfmpegAacFileWriter.h"
#include "services/platform/linux/FfmpegAudioDecoder.h"
#include "services/platform/linux/PocketSphinxRecognizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace quillwork;

namespace {

// The wave file's audio in the recorder's file: AAC at 44100 Hz, one channel, written in pieces as the microphone
// delivers them.
bool writeRecording(const QString& wavPath, const QString& recordingPath)
{
    OrError<AudioFileWriter> writer = FfmpegAacFileWriter::create(recordingPath);
    if (!writer) {
        return false;
    }
    FfmpegAudioDecoder wave(wavPath, FfmpegAacFileWriter::sampleRate);
    for (std::vector<std::int16_t> piece = wave.read(); !piece.empty(); piece = wave.read()) {
        const QByteArray samples(reinterpret_cast<const char*>(piece.data()),
                                 qsizetype(piece.size() * sizeof(std::int16_t)));
        if (writer.value->write(samples)) {
            return false;
        }
    }
    return !writer.value->finish();
}

} // namespace

class tst_PocketSphinxRecognizer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void englishIsAvailable_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("available");
        QTest::newRow("US English") << "en_US" << true;
        QTest::newRow("British English") << "en_GB" << true;
        QTest::newRow("POSIX") << "C" << true;
        QTest::newRow("German") << "de_DE" << false;
        QTest::newRow("Japanese") << "ja_JP" << false;
    }
    void englishIsAvailable()
    {
        QFETCH(QString, locale);
        QFETCH(bool, available);
        QCOMPARE(PocketSphinxRecognizer().isAvailable(QLocale(locale)), available);
    }

    void withoutTheModelNothingIsAvailable()
    {
        QTemporaryDir empty;
        QVERIFY(!PocketSphinxRecognizer(empty.path()).isAvailable(QLocale(QStringLiteral("en_US"))));
    }

    void readsPartOfAPhrase_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("wave file") << false;
        QTest::newRow("recording file") << true;
    }
    void readsPartOfAPhrase()
    {
        QFETCH(bool, recorded);
        QTemporaryDir folder;
        const QString wav = folder.filePath(QStringLiteral("phrase.wav"));
        QVERIFY(writeSpokenPhrase(wav));
        const QString recording = folder.filePath(QStringLiteral("phrase.m4a"));
        if (recorded) {
            QVERIFY(writeRecording(wav, recording));
        }
        QFuture<QString> recognition = PocketSphinxRecognizer().recognize(recorded ? recording : wav);
        recognition.waitForFinished();
        const QList<QString> results = recognition.results();
        qInfo() << "heard:" << results;
        // About one report per second of speech, then the final transcript.
        QVERIFY(results.size() >= 2);
        QVERIFY2(sharedWords(results.last()) >= 2, qPrintable(results.last()));
    }

    void aFileThatIsNoAudioFailsWithTheReason()
    {
        QTemporaryDir folder;
        QFile text(folder.filePath(QStringLiteral("notes.m4a")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no sound here");
        text.close();
        QFuture<QString> recognition = PocketSphinxRecognizer().recognize(text.fileName());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, recognition.waitForFinished());
    }

    void withoutTheModelRecognitionFails()
    {
        QTemporaryDir folder;
        const QString wav = folder.filePath(QStringLiteral("phrase.wav"));
        QVERIFY(writeSpokenPhrase(wav));
        QFuture<QString> recognition = PocketSphinxRecognizer(folder.path()).recognize(wav);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, recognition.waitForFinished());
    }
};

QTEST_MAIN(tst_PocketSphinxRecognizer)
#include "tst_pocketsphinx_recognizer.moc"
