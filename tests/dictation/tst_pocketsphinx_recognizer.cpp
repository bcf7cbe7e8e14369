// Recognition on the device with PocketSphinx and Debian's US English model, on speech made by espeak-ng: what it
// can read, which languages it offers, and how it fails.
#include "SpokenPhrase.h"

#include "services/platform/linux/PocketSphinxRecognizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace quillwork;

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

    void readsPartOfAPhrase()
    {
        QTemporaryDir folder;
        const QString wav = folder.filePath(QStringLiteral("phrase.wav"));
        QVERIFY(writeSpokenPhrase(wav));
        QFuture<QString> recognition = PocketSphinxRecognizer().recognize(wav);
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
