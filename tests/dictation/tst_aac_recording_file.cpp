// The recording file as FFmpeg writes it and reads it back: AAC in an MPEG-4 container, 44100 Hz, one channel,
// as long as the audio given, whatever the sizes of the buffers.
#include "FakeAudioBackend.h"
#include "StreamProbe.h"

#include "services/platform/linux/FfmpegAacFileWriter.h"
#include "services/platform/linux/FfmpegAudioDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace quillwork;

class tst_AacRecordingFile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesAacMonoAt44100AndReadsBack_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("bufferBytes");
        QTest::newRow("whole frames") << 2.0 << 2048;
        QTest::newRow("odd buffer sizes") << 1.3 << 1001;
        QTest::newRow("one short buffer") << 0.01 << 882;
    }
    void writesAacMonoAt44100AndReadsBack()
    {
        QFETCH(double, seconds);
        QFETCH(int, bufferBytes);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("take.m4a"));
        OrError<AudioFileWriter> writer = FfmpegAacFileWriter::create(path);
        QVERIFY2(writer, qPrintable(writer.error));
        const QByteArray audio = FakeAudioBackend::tone(seconds);
        for (qsizetype at = 0; at < audio.size(); at += bufferBytes) {
            QCOMPARE(writer.value->write(audio.mid(at, bufferBytes)), std::nullopt);
        }
        QCOMPARE(writer.value->finish(), std::nullopt);

        const QJsonObject stream = probe(path);
        QCOMPARE(stream["codec_name"].toString(), QStringLiteral("aac"));
        QCOMPARE(stream["profile"].toString(), QStringLiteral("LC"));
        QCOMPARE(stream["sample_rate"].toString(), QStringLiteral("44100"));
        QCOMPARE(stream["channels"].toInt(), 1);
        QVERIFY2(std::abs(stream["duration"].toString().toDouble() - seconds) < 0.05,
                 qPrintable(stream["duration"].toString()));

        // Read back at the recogniser's rate: as many samples as the audio lasted.
        FfmpegAudioDecoder decoder(path, 16000);
        std::size_t samples = 0;
        for (std::vector<std::int16_t> piece = decoder.read(); !piece.empty(); piece = decoder.read()) {
            samples += piece.size();
        }
        QVERIFY2(std::abs(double(samples) / 16000 - seconds) < 0.05, qPrintable(QString::number(samples)));
    }

    void aFileThatCannotBeMadeSaysWhy()
    {
        const OrError<AudioFileWriter> writer = FfmpegAacFileWriter::create(QStringLiteral("/no/such/folder/a.m4a"));
        QVERIFY(!writer);
        QVERIFY2(writer.error.contains(QStringLiteral("/no/such/folder/a.m4a")), qPrintable(writer.error));
    }

    void aFileThatIsNoAudioCannotBeDecoded()
    {
        QTemporaryDir folder;
        QFile text(folder.filePath(QStringLiteral("words.m4a")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a recording");
        text.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FfmpegAudioDecoder(text.fileName(), 16000));
    }
};

QTEST_MAIN(tst_AacRecordingFile)
#include "tst_aac_recording_file.moc"
