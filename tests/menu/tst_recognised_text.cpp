// Which recognised texts hold a word worth memorizing.
#include "menu/RecognisedText.h"

#include <QTest>

class RecognisedTextTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holdsWordOfLetters_data();
    void holdsWordOfLetters();
};

void RecognisedTextTest::holdsWordOfLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdsWord");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("white space") << QStringLiteral(" \n\t ") << false;
    QTest::newRow("symbols read off icons and rules") << QStringLiteral("= | —— ©\n« % »") << false;
    QTest::newRow("figures and signs") << QStringLiteral("29 + 347 = 376 %") << false;
    QTest::newRow("single letters between others") << QStringLiteral("a 1 b2c = d_e") << false;
    QTest::newRow("a mark without a letter before it") << QStringLiteral("\u0301x") << false;
    QTest::newRow("a two-letter word") << QStringLiteral("= ok |") << true;
    QTest::newRow("a word among figures") << QStringLiteral("12 mill 34") << true;
    QTest::newRow("letters of another script") << QStringLiteral("1 Ωμ 2") << true;
    QTest::newRow("a letter and its combining accent") << QStringLiteral("e\u0301t") << true;
    QTest::newRow("letters outside the basic plane") << QStringLiteral("\U0001D400\U0001D401") << true;
}

void RecognisedTextTest::holdsWordOfLetters()
{
    QFETCH(QString, text);
    QTEST(quillwork::holdsWordOfLetters(text), "holdsWord");
}

QTEST_GUILESS_MAIN(RecognisedTextTest)
#include "tst_recognised_text.moc"
