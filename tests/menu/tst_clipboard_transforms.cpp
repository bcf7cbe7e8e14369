// The texts the menu's clipboard transforms send: the custom prompt's form, the sample replies and the request rule.
#include "menu/ClipboardTransforms.h"

#include <QTest>

using namespace quillwork;

class ClipboardTransformsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void customPromptEndsInOneColonAndABlank_data();
    void customPromptEndsInOneColonAndABlank();
    void sampleRepliesPutTheTextAtTheMarker();
    void theTextTakesAMarkerOfTheClipboard_data();
    void theTextTakesAMarkerOfTheClipboard();
};

void ClipboardTransformsTest::customPromptEndsInOneColonAndABlank_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("word and colon with blanks") << "  Say it in French:  \n"
                                                << "Say it in French: ";
    QTest::newRow("no colon") << "Summarize"
                              << "Summarize: ";
    QTest::newRow("colons on both ends") << "::Shorten::"
                                         << "Shorten: ";
    QTest::newRow("colons only") << ":::"
                                 << ": ";
    QTest::newRow("blank before the colon") << "Say it :"
                                            << "Say it : ";
    QTest::newRow("empty") << ""
                           << ": ";
}

void ClipboardTransformsTest::customPromptEndsInOneColonAndABlank()
{
    QFETCH(QString, setting);
    QTEST(ClipboardTransforms::customPromptText(setting), "prompt");
}

void ClipboardTransformsTest::sampleRepliesPutTheTextAtTheMarker()
{
    QCOMPARE(ClipboardTransforms::casualReplyInstruction.size(), 150);
    QCOMPARE(ClipboardTransforms::professionalReplyInstruction.size(), 166);
    const QString prompt = ClipboardTransforms::sampleReplyPrompt(ClipboardTransforms::casualReplyInstruction,
                                                                  QStringLiteral("\n Hi! \n"));
    QCOMPARE(ClipboardTransforms::query(prompt, QStringLiteral("Can we meet?")),
             QStringLiteral("Reply to the following text using a friendly and casual tone, without using any emoji, "
                            "similar to the provided sample:\nCan we meet?\nSample Casual Text: Hi!"));
}

void ClipboardTransformsTest::theTextTakesAMarkerOfTheClipboard_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("query");
    QTest::newRow("no marker") << "abc"
                               << "Fix: abc";
    QTest::newRow("two markers") << "<<PROMPT>> x <<PROMPT>>"
                                 << "Fix:  x Fix: ";
}

void ClipboardTransformsTest::theTextTakesAMarkerOfTheClipboard()
{
    QFETCH(QString, clipboard);
    QTEST(ClipboardTransforms::query(QStringLiteral("Fix: "), clipboard), "query");
}

QTEST_APPLESS_MAIN(ClipboardTransformsTest)
#include "tst_clipboard_transforms.moc"
