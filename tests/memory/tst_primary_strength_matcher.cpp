#include "memory/PrimaryStrengthMatcher.h"

#include <QTest>

using quillwork::PrimaryStrengthMatcher;

// The memory list's search: case and accents do not count, everything else does.
class tst_PrimaryStrengthMatcher final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals find an accented word") << QStringLiteral("CAFE") << QStringLiteral("Le café") << true;
        QTest::newRow("accent in the pattern") << QStringLiteral("café") << QStringLiteral("CAFE NOIR") << true;
        QTest::newRow("decomposed accent") << QStringLiteral("cafe") << QStringLiteral("cafe\u0301") << true;
        QTest::newRow("diaeresis") << QStringLiteral("naive") << QStringLiteral("A naïve idea") << true;
        QTest::newRow("sharp s") << QStringLiteral("STRASSE") << QStringLiteral("Hauptstraße 5") << true;
        QTest::newRow("ligature") << QStringLiteral("fi") << QStringLiteral("\ufb01le") << true;
        QTest::newRow("other digits") << QStringLiteral("42") << QStringLiteral("\u0664\u0662") << true;
        QTest::newRow("other letter") << QStringLiteral("caff") << QStringLiteral("café") << false;
        QTest::newRow("no match") << QStringLiteral("xyz") << QStringLiteral("Le café") << false;
        QTest::newRow("spaces as typed") << QStringLiteral("  ") << QStringLiteral("a  b") << true;
        QTest::newRow("spaces not there") << QStringLiteral("  ") << QStringLiteral("a b") << false;
        QTest::newRow("empty text") << QStringLiteral("x") << QString() << false;
        QTest::newRow("empty pattern") << QString() << QString() << true;
        QTest::newRow("Greek capitals") << QStringLiteral("ΑΘΗΝΑ") << QStringLiteral("στην Αθήνα") << true;
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, found);
        PrimaryStrengthMatcher matcher(pattern, QStringLiteral("en_US"));
        QCOMPARE(matcher.matches(text), found);
    }

    // The memory list's search threads share the pattern and the texts, so the matcher reads them where they lie,
    // also when they are raw characters with no terminator after them.
    void readsWithoutReallocating()
    {
        static const char16_t characters[] = u"<café><Le café noir>";
        const auto* raw = reinterpret_cast<const QChar*>(characters);
        const QString pattern = QString::fromRawData(raw + 1, 4);
        const QString text = QString::fromRawData(raw + 7, 12);
        PrimaryStrengthMatcher matcher(pattern, QStringLiteral("en_US"));
        QVERIFY(matcher.matches(text));
        QVERIFY(pattern.constData() == raw + 1);
        QVERIFY(text.constData() == raw + 7);
    }
};

QTEST_GUILESS_MAIN(tst_PrimaryStrengthMatcher)
#include "tst_primary_strength_matcher.moc"
