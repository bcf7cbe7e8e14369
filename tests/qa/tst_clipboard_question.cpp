// The question the Q&A window takes from the clipboard: line breaks at the ends go, everything else stays.
#include "qa/ClipboardQuestion.h"

#include <QTest>

using namespace quillwork;

class tst_ClipboardQuestion final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void question_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Why is the sky blue?") << QStringLiteral("Why is the sky blue?");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a trailing line break") << QStringLiteral("Why?\n") << QStringLiteral("Why?");
        QTest::newRow("Windows line breaks at both ends")
            << QStringLiteral("\r\n\r\nWhy?\r\n") << QStringLiteral("Why?");
        QTest::newRow("blanks at the start stay") << QStringLiteral("  Why?\n") << QStringLiteral("  Why?");
        QTest::newRow("blanks and tabs at the end stay") << QStringLiteral("Why? \t\n") << QStringLiteral("Why? \t");
        QTest::newRow("line breaks inside stay") << QStringLiteral("\none\ntwo\n") << QStringLiteral("one\ntwo");
        QTest::newRow("Unicode line and paragraph separators")
            << QStringLiteral("\u2028Why?\u2029\u0085") << QStringLiteral("Why?");
        QTest::newRow("only line breaks") << QStringLiteral("\n\r\n") << QString();
    }
    void question()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QCOMPARE(clipboardQuestion(clipboard), expected);
    }
};

QTEST_MAIN(tst_ClipboardQuestion)
#include "tst_clipboard_question.moc"
