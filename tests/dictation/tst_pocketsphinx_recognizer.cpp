// Recognition on the device with PocketSphinx and Debian's US English model, on speech made by espeak-ng: what it
// can read, which languages it offers, and how it fails.
#include "services/platform/linux/PocketSphinxRecognizer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace quillwork;

namespace {

// Said twice: PocketSphinx reads espeak-ng's voice in part, and which words come back varies.
const QString phrase = QStringLiteral("hello world, this is a test. hello world, this is a test.");
const QStringList phraseWords{QStringLiteral("hello"), QStringLiteral("world"), QStringLiteral("this"),
                              QStringLiteral("is"), QStringLiteral("test")};

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList words(const QString& text)
{
    return text.toLower().split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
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

    void readsAShortPhrase()
    {
        QTemporaryDir folder;
        const QString wav = folder.filePath(QStringLiteral("phrase.wav"));
        QVERIFY(run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, phrase}));
        QFuture<QString> recognition = PocketSphinxRecognizer().recognize(wav);
        recognition.waitForFinished();
        const QList<QString> results = recognition.results();
        QVERIFY(!results.isEmpty());
        qInfo() << "heard:" << results;
        // About one report per second of speech, then the final transcript. Which words come back varies with the
        // smallest change of the sound, and the final pass may lose words the partial ones had.
        QVERIFY(results.size() >= 2);
        QVERIFY(!results.last().isEmpty());
        const bool sharesAWord = std::any_of(results.begin(), results.end(), [](const QString& result) {
            const QStringList heard = words(result);
            return std::any_of(heard.begin(), heard.end(),
                               [](const QString& word) { return phraseWords.contains(word); });
        });
        QVERIFY(sharesAWord);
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
        QVERIFY(run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, phrase}));
        QFuture<QString> recognition = PocketSphinxRecognizer(folder.path()).recognize(wav);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, recognition.waitForFinished());
    }
};

QTEST_MAIN(tst_PocketSphinxRecognizer)
#include "tst_pocketsphinx_recognizer.moc"
