#include "app/PriceText.h"

#include <QLocale>
#include <QTest>

using namespace quillwork;

class TestPriceText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A locale with a decimal comma: the figures must still use a point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        qputenv("LC_ALL", "de_DE.UTF-8");
    }

    void perThousandTokens_data()
    {
        QTest::addColumn<float>("dollars");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("chat input of GPT-3.5") << 0.0005f << 6 << "$0.000500 per 1k tokens";
        QTest::newRow("chat output of GPT-3.5") << 0.0015f << 6 << "$0.001500 per 1k tokens";
        QTest::newRow("Gemini input") << 0.000125f << 6 << "$0.000125 per 1k tokens";
        QTest::newRow("GPT-4 output") << 0.06f << 6 << "$0.060000 per 1k tokens";
        QTest::newRow("memory price of V3 Small") << 0.00002f << 5 << "$0.00002 per 1k tokens";
        QTest::newRow("memory price of V3 Large") << 0.00013f << 5 << "$0.00013 per 1k tokens";
        QTest::newRow("free memory model") << 0.0f << 5 << "$0.00000 per 1k tokens";
        QTest::newRow("vision") << 0.0f << 3 << "$0.000 per 1k tokens";
    }

    void perThousandTokens()
    {
        QFETCH(float, dollars);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(PriceText::perThousandTokens(dollars, decimals), text);
    }

    void perMinute_data()
    {
        QTest::addColumn<float>("dollars");
        QTest::addColumn<QString>("text");
        QTest::newRow("Whisper") << 0.006f << "$0.006 per minute";
        QTest::newRow("on-device speech") << 0.0f << "$0.000 per minute";
    }

    void perMinute()
    {
        QFETCH(float, dollars);
        QFETCH(QString, text);
        QCOMPARE(PriceText::perMinute(dollars), text);
    }

    void sizes()
    {
        QCOMPARE(PriceText::maxTokens(8192), QStringLiteral("8192 max tokens"));
        QCOMPARE(PriceText::maxTokens(128000), QStringLiteral("128000 max tokens"));
        QCOMPARE(PriceText::dimensions(1536), QStringLiteral("1536 tokens"));
    }
};

QTEST_GUILESS_MAIN(TestPriceText)
#include "tst_price_text.moc"
