// The title of the Q&A window's prompt menu: the section's name, " ❯ " and the entry's name.
#include "qa/PromptTitle.h"

#include <QTest>

using namespace quillwork;

class tst_PromptTitle final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void title_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("library entry") << QStringLiteral("Improve text") << QStringLiteral("Refine basic errors")
                                       << QStringLiteral("Improve text \u276F Refine basic errors");
        QTest::newRow("an & is kept") << QStringLiteral("Improve text") << QStringLiteral("Grammar & spelling")
                                      << QStringLiteral("Improve text \u276F Grammar & spelling");
        QTest::newRow("names are not trimmed")
            << QStringLiteral(" A ") << QStringLiteral(" B ") << QStringLiteral(" A  \u276F  B ");
        QTest::newRow("non-Latin names") << QStringLiteral("Übersetzen") << QStringLiteral("日本語へ")
                                         << QStringLiteral("Übersetzen \u276F 日本語へ");
    }
    void title()
    {
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QCOMPARE(promptTitle(section, entry), expected);
    }

    void fixedTitles()
    {
        QCOMPARE(noPromptTitle(), QStringLiteral("Select Prompt"));
        QCOMPARE(selfPromptTitle(), QStringLiteral("Self-prompt"));
    }
};

QTEST_MAIN(tst_PromptTitle)
#include "tst_prompt_title.moc"
