// The label of a recent question in the Q&A window's "Recent" menu: trimmed, and cut to 80 user-perceived
// characters (79 and "…") when longer.
#include "qa/RecentLabel.h"

#include <QTest>
#include <QTextBoundaryFinder>

using namespace quillwork;

namespace {

const QString ellipsis = QStringLiteral("\u2026");

QString repeated(const QString& character, int times)
{
    return character.repeated(times);
}

int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

} // namespace

class tst_RecentLabel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void label_data();
    void label();
    void aHugeQuestionIsCutAtOnce();
};

void tst_RecentLabel::label_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("expected");

    const QString a80 = repeated(QStringLiteral("a"), 80);
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("What is a monad?") << QStringLiteral("What is a monad?");
    QTest::newRow("blanks and a line break around it")
        << QStringLiteral("  \tWhat is a monad?\n") << QStringLiteral("What is a monad?");
    QTest::newRow("blanks inside stay") << QStringLiteral("two  blanks") << QStringLiteral("two  blanks");
    QTest::newRow("80 characters, whole") << a80 << a80;
    QTest::newRow("81 characters, 79 and the ellipsis")
        << a80 + QStringLiteral("b") << repeated(QStringLiteral("a"), 79) + ellipsis;
    QTest::newRow("80 after trimming, whole") << QStringLiteral("   ") + a80 + QStringLiteral("\n\n") << a80;
    QTest::newRow("an & stays as written") << QStringLiteral("salt & pepper") << QStringLiteral("salt & pepper");

    // Each of these is one character on screen, though several code units or code points.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");                         // France
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // man, woman, girl
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");                        // with a skin tone
    const QString eAcute = QStringLiteral("e\u0301");                                    // e and a combining accent
    const QString stacked = QStringLiteral("a\u0308\u0323\u0304");                       // three combining marks
    const QString hangul = QStringLiteral("\u1100\u1161\u11A8");                         // one syllable of jamo
    const QString crlf = QStringLiteral("\r\n");
    for (const auto& [name, character] : {std::pair{"flag", flag}, std::pair{"family emoji", family},
                                          std::pair{"skin tone", thumb}, std::pair{"combining accent", eAcute},
                                          std::pair{"stacked marks", stacked}, std::pair{"hangul jamo", hangul}}) {
        QTest::addRow("80 of %s, whole", name) << repeated(character, 80) << repeated(character, 80);
        QTest::addRow("81 of %s, 79 and the ellipsis", name)
            << repeated(character, 81) << repeated(character, 79) + ellipsis;
        QTest::addRow("%s at the cut is never split", name)
            << repeated(QStringLiteral("x"), 78) + character + character + QStringLiteral("yz")
            << repeated(QStringLiteral("x"), 78) + character + ellipsis;
    }
    QTest::newRow("a line break inside counts as one")
        << repeated(QStringLiteral("a"), 40) + crlf + repeated(QStringLiteral("b"), 39)
        << repeated(QStringLiteral("a"), 40) + crlf + repeated(QStringLiteral("b"), 39);
}

void tst_RecentLabel::label()
{
    QFETCH(QString, question);
    QFETCH(QString, expected);
    const QString label = recentLabel(question);
    QCOMPARE(label, expected);
    QVERIFY(graphemeCount(label) <= recentLabelLength);
}

void tst_RecentLabel::aHugeQuestionIsCutAtOnce()
{
    const QString huge = repeated(QStringLiteral("\U0001F600"), 2'000'000);
    QCOMPARE(recentLabel(huge), repeated(QStringLiteral("\U0001F600"), 79) + ellipsis);
}

QTEST_MAIN(tst_RecentLabel)
#include "tst_recent_label.moc"
