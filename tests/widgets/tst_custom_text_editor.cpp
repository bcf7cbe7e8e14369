#include "widgets/CustomTextEditor.h"

#include <QPlainTextEdit>
#include <QTest>

using quillwork::CustomTextEditor;

class tst_CustomTextEditor final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void height_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::newRow("empty: one line") << QString() << 15;
        QTest::newRow("one line: one more") << "a" << 30;
        QTest::newRow("three short lines") << "a\nb\nc" << 60;
        QTest::newRow("a final line break adds no line") << "a\nb\nc\n" << 60;
        QTest::newRow("an empty line inside counts") << "a\n\nc" << 60;
        QTest::newRow("thirty lines stop at the limit") << QString(QStringLiteral("line\n")).repeated(30) << 300;
    }
    void height()
    {
        QFETCH(QString, text);
        QFETCH(int, height);
        CustomTextEditor editor(QStringLiteral("Text to memorize"), 20);
        editor.setText(text);
        QCOMPARE(editor.editorHeight(), height);
    }

    // The count wraps lines that are wider than the container.
    void visualLineCountWraps()
    {
        const QFont font = CustomTextEditor::editorFont();
        const QString line = QString(QStringLiteral("word ")).repeated(40);
        const int wide = CustomTextEditor::visualLineCount(line, font, {100000, 1000}, 100);
        const int narrow = CustomTextEditor::visualLineCount(line, font, {100, 1000}, 100);
        QCOMPARE(wide, 2);
        QVERIFY2(narrow > 4, qPrintable(QString::number(narrow)));
        QCOMPARE(CustomTextEditor::visualLineCount(line, font, {0, 0}, 7), 7);
    }

    void placeholderFollowsTheText()
    {
        CustomTextEditor editor(QStringLiteral("Text to memorize"), 20);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.isPlaceholderVisible());
        QCOMPARE(editor.editor()->placeholderText(), QStringLiteral("Text to memorize"));
        QTRY_VERIFY(editor.editor()->hasFocus());
        QTest::keyClicks(editor.editor(), QStringLiteral("x"));
        QVERIFY(!editor.isPlaceholderVisible());
        QCOMPARE(editor.text(), QStringLiteral("x"));
        editor.setText(QString());
        QVERIFY(editor.isPlaceholderVisible());
        QCOMPARE(editor.editor()->palette().color(QPalette::Base).alpha(), 64);
    }
};

QTEST_MAIN(tst_CustomTextEditor)
#include "tst_custom_text_editor.moc"
