#include "app/MenuLabel.h"
#include "app/PromptLibrary.h"
#include "app/PromptRequest.h"

#include <QAction>
#include <QSet>
#include <QTest>
#include <QtConcurrent>

using namespace quillwork;

namespace {

QList<PromptEntry> allEntries()
{
    QList<PromptEntry> entries;
    for (const PromptSection& section : promptLibrary()) {
        entries += section.prompts;
    }
    return entries;
}

} // namespace

class PromptLibraryTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionsInMenuOrder_data();
    void sectionsInMenuOrder();
    void holdsNinetyEightEntries();
    void quotedEntriesWordForWord_data();
    void quotedEntriesWordForWord();
    void namesInMenuOrder();
    void namesHelpTextsAndPromptsAreDistinct();
    void promptsEndWhereTheTextBegins();
    void promptsHoldNoMarkerBreakOrDoubleQuote();
    void requestIsThePromptFollowedByTheText_data();
    void requestIsThePromptFollowedByTheText();
    void ampersandShowsLiterallyInAMenu();
    void oneLibraryForConcurrentFirstReaders();
};

void PromptLibraryTest::sectionsInMenuOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("creative");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<PromptEntry>>("directList");
    const auto row = [](int index, const char* name, bool creative, int count, const QList<PromptEntry>& list) {
        QTest::newRow(name) << index << QString::fromUtf8(name) << creative << count << list;
    };
    row(0, "Improve text", false, 13, improveTextPrompts());
    row(1, "Translate text", false, 5, translateTextPrompts());
    row(2, "Change style", false, 11, changeStylePrompts());
    row(3, "Change tone", false, 7, changeTonePrompts());
    row(4, "Divider 1", false, 0, {});
    row(5, "Creative text", true, 5, creativeTextPrompts());
    row(6, "Documents", true, 19, documentPrompts());
    row(7, "Extract data", false, 4, extractDataPrompts());
    row(8, "Replies", true, 12, replyPrompts());
    row(9, "Divider 2", false, 0, {});
    row(10, "Code transforms", false, 10, codeTransformPrompts());
    row(11, "Code translation", false, 12, codeTranslationPrompts());
}

void PromptLibraryTest::sectionsInMenuOrder()
{
    QFETCH(int, index);
    QFETCH(QList<PromptEntry>, directList);
    QCOMPARE(promptLibrary().size(), 12);
    const PromptSection& section = promptLibrary().at(index);
    QTEST(section.name, "name");
    QTEST(section.creative, "creative");
    QTEST(int(section.prompts.size()), "count");
    QCOMPARE(section.prompts, directList);
    QCOMPARE(section.isDivider(), directList.isEmpty());
}

void PromptLibraryTest::holdsNinetyEightEntries()
{
    QCOMPARE(allEntries().size(), 98);
}

void PromptLibraryTest::quotedEntriesWordForWord_data()
{
    QTest::addColumn<QList<PromptEntry>>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("helpText");
    QTest::addColumn<QString>("prompt");
    const auto row = [](const QList<PromptEntry>& list, const char* name, const char* helpText, const char* prompt) {
        QTest::newRow(name) << list << QString::fromUtf8(name) << QString::fromUtf8(helpText)
                            << QString::fromUtf8(prompt);
    };
    row(improveTextPrompts(), "Refine basic errors", "Polish Punctuation, Capitalization & Spelling",
        "Please meticulously refine the punctuation, capitalization, and spelling in the following text, ensuring its "
        "original meaning remains untouched: ");
    row(improveTextPrompts(), "Condense text", "Tighten and Shorten Content",
        "Efficiently condense this text to about 60% of its current length, ensuring all key points and core meaning "
        "are preserved: ");
    row(improveTextPrompts(), "Energize text", "Inject Extra Energy and Excitement",
        "Infuse the text with an additional 20% energy and enthusiasm, amplifying its excitement while keeping the "
        "central message intact: ");
    row(translateTextPrompts(), "Translate to English",
        "Translate the text into English, ensuring idiomatic and culturally appropriate expressions",
        "Translate the following text into English while maintaining idiomatic and culturally appropriate "
        "expressions: ");
    row(translateTextPrompts(), "Translate to German",
        "Translate the text into German, ensuring idiomatic and culturally appropriate expressions",
        "Translate the following text into German while maintaining idiomatic and culturally appropriate "
        "expressions: ");
    row(translateTextPrompts(), "Translate to Spanish",
        "Translate the text into Spanish, ensuring idiomatic and culturally appropriate expressions",
        "Translate the following text into Spanish while maintaining idiomatic and culturally appropriate "
        "expressions: ");
    row(translateTextPrompts(), "ELI5", "Explain this like I'm five years old",
        "Break down the following text into super simple terms, as if explaining to a layperson (ELI5), while keeping "
        "the core message alive: ");
    row(changeStylePrompts(), "Talk like a News Anchor", "Alter text to sound like a news anchor",
        "Modify the following text to parody the TV newscast style, emphasizing the mannerisms and common phrases of a "
        "news anchor giving a report on the following text: ");
    row(changeStylePrompts(), "Talk like a Soccer Commentator", "Alter text to sound like a soccer sportscaster",
        "Rewrite the following text with the rushed and loud enthusiasm and play-by-play lingo of a famous soccer "
        "commentator like Andres Cantor, using short sentences: ");
    row(changeTonePrompts(), "Change tone to \"Angry\"", "Alter the tone to angry",
        "Revise the following text with a focus on preserving its original structure, length, and key elements, but "
        "emphasize and infuse it with a deep sense of contempt and disdain, without resorting to explicit language or "
        "intense anger: ");
    row(creativeTextPrompts(), "Brainstorm ideas", "Generate diverse and actionable ideas",
        "Brainstorm a comprehensive list of ideas concerning the following topic, aiming for both breadth and depth: ");
    row(documentPrompts(), "Blog post", "Draft a blog post",
        "Produce a detailed blog post covering the following topic, including an introduction, main points, and "
        "conclusion: ");
    row(documentPrompts(), "Memorandum", "Compose a Memorandum",
        "Create a memo based on the following subject, adhering to standard memo format which includes 'To:', "
        "'From:', 'Date:', and 'Subject: ' lines: ");
    row(documentPrompts(), "User stories", "Write User Stories",
        "Create a set of user stories for the following product or feature, adhering to the standard format of 'As a "
        "[type of user], I want [an action] so that [benefit/value]: '");
    row(extractDataPrompts(), "Categories", "Extracts the categories",
        "Organize the content of the following text into a hierarchical category taxonomy. Please indicate what "
        "content falls under each category: ");
    row(replyPrompts(), "Acknowledge receipt", "Acknowledge Email Receipt",
        "Acknowledge the receipt of the following email, confirming that you've read it and will take necessary "
        "action: ");
    row(codeTransformPrompts(), "Bug fixing", "Identify and Resolve Bug",
        "Detect and rectify any bugs in the following code snippet. Include comments that elucidate the nature of the "
        "bug and the rationale behind your fix: ");
    row(codeTranslationPrompts(), "Translate to Bash", "Translate the code into Bash",
        "Translate the following into an idiomatic Bash script, adhering to best practices: ");
}

void PromptLibraryTest::quotedEntriesWordForWord()
{
    QFETCH(QList<PromptEntry>, list);
    QFETCH(QString, name);
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const PromptEntry& e) { return e.name == name; });
    QVERIFY2(found != list.cend(), qPrintable(name));
    QTEST(found->helpText, "helpText");
    QTEST(found->prompt, "prompt");
}

void PromptLibraryTest::namesInMenuOrder()
{
    const auto names = [](const QList<PromptEntry>& list) {
        QStringList result;
        for (const PromptEntry& e : list) {
            result << e.name;
        }
        return result;
    };
    QCOMPARE(names(improveTextPrompts()),
             QStringList({"Refine basic errors", "Enhance grammar & spelling", "Boost clarity", "Condense text",
                          "Elevate writing quality", "Energize text", "Expand text", "Formalize text",
                          "Informalize text", "Paraphrase", "Simplify language", "Soften tone", "Summarize"}));
    QCOMPARE(names(translateTextPrompts()), QStringList({"Translate to English", "Translate to German",
                                                         "Translate to Spanish", "Translate to Emoji", "ELI5"}));
    const QStringList style = names(changeStylePrompts());
    QCOMPARE(style.mid(0, 7),
             QStringList({"Talk like a News Anchor", "Talk like a Pirate", "Talk like a Preacher", "Talk like a Robot",
                          "Talk like a Soccer Commentator", "Talk like a Sportscaster", "Talk like a Valley Girl"}));
    QCOMPARE(style.mid(8, 2), QStringList({"Talk like Elmo", "Talk like Jar Jar Binks"}));
    QStringList tones;
    QStringList toneHelp;
    for (const char* tone : {"Angry", "Casual", "Formal", "Friendly", "Neutral", "Professional", "Urgent"}) {
        tones << QStringLiteral("Change tone to \"%1\"").arg(QLatin1String(tone));
        toneHelp << QStringLiteral("Alter the tone to %1").arg(QString::fromLatin1(tone).toLower());
    }
    QCOMPARE(names(changeTonePrompts()), tones);
    QStringList toneHelpSeen;
    for (const PromptEntry& e : changeTonePrompts()) {
        toneHelpSeen << e.helpText;
    }
    QCOMPARE(toneHelpSeen, toneHelp);
    QCOMPARE(names(creativeTextPrompts()),
             QStringList({"Brainstorm ideas", "Code", "LinkedIn post", "Outline", "Tweet"}));
    QCOMPARE(names(documentPrompts()),
             QStringList({"Blog post", "Code Review Checklist", "Creative story", "Email draft", "Email reply", "Essay",
                          "FRD", "Incident report", "Meeting agenda", "Memorandum", "PRD", "Press release", "PRFAQ",
                          "RFC", "Sales proposal", "Standard Operating Procedure (SOP)", "SWOT analysis",
                          "Technical spec", "User stories"}));
    QCOMPARE(names(extractDataPrompts()), QStringList({"Categories", "Entities", "Insights", "Key themes"}));
    QCOMPARE(names(replyPrompts()),
             QStringList({"Acknowledge receipt", "Answer query", "Apology", "Approval confirmation",
                          "Clarification request", "Decline proposal", "Endorsement", "Feedback request", "Follow-up",
                          "Issue resolution", "Provide update", "Thank you"}));
    QCOMPARE(names(codeTransformPrompts()),
             QStringList({"Bug fixing", "Code cleanup", "Decode the code", "Enforce type safety",
                          "Enhance with comments", "Implement debugging", "Optimize efficiency",
                          "Refine for readability", "Standardize variable casing", "Test case creation"}));
    const QStringList languages{"Bash", "C#",     "Golang", "Java", "Javascript", "NodeJS",
                                "PHP",  "Python", "Ruby",   "Rust", "Swift",      "TypeScript"};
    QCOMPARE(codeTranslationPrompts().size(), languages.size());
    for (qsizetype i = 0; i < languages.size(); ++i) {
        QCOMPARE(codeTranslationPrompts().at(i).name, QStringLiteral("Translate to ") + languages.at(i));
        QCOMPARE(codeTranslationPrompts().at(i).helpText, QStringLiteral("Translate the code into ") + languages.at(i));
    }
}

void PromptLibraryTest::namesHelpTextsAndPromptsAreDistinct()
{
    QSet<QString> names;
    QSet<QString> helpTexts;
    QSet<QString> prompts;
    for (const PromptEntry& e : allEntries()) {
        QVERIFY2(!names.contains(e.name), qPrintable(e.name));
        QVERIFY2(!helpTexts.contains(e.helpText), qPrintable(e.helpText));
        QVERIFY2(!prompts.contains(e.prompt), qPrintable(e.prompt));
        names << e.name;
        helpTexts << e.helpText;
        prompts << e.prompt;
    }
    QCOMPARE(names.size(), 98);
}

void PromptLibraryTest::promptsEndWhereTheTextBegins()
{
    int colonAndBlank = 0;
    for (const PromptEntry& e : allEntries()) {
        if (e.name == QStringLiteral("User stories")) {
            QVERIFY(e.prompt.endsWith(QStringLiteral(": '")));
        } else {
            QVERIFY2(e.prompt.endsWith(QStringLiteral(": ")), qPrintable(e.name));
            ++colonAndBlank;
        }
        QVERIFY2(e.prompt.size() >= 50 && e.prompt.size() <= 231, qPrintable(e.name));
    }
    QCOMPARE(colonAndBlank, 97);
}

void PromptLibraryTest::promptsHoldNoMarkerBreakOrDoubleQuote()
{
    for (const PromptEntry& e : allEntries()) {
        QVERIFY2(!e.prompt.contains(promptMarker), qPrintable(e.name));
        QVERIFY2(!e.prompt.contains(QLatin1Char('\n')) && !e.prompt.contains(QLatin1Char('\r')), qPrintable(e.name));
        QVERIFY2(!e.prompt.contains(QLatin1Char('"')), qPrintable(e.name));
    }
}

void PromptLibraryTest::requestIsThePromptFollowedByTheText_data()
{
    const QString refine = improveTextPrompts().first().prompt;
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("request");
    QTest::newRow("plain text") << refine << "abc" << refine + "abc";
    QTest::newRow("empty text") << refine << "" << refine;
    QTest::newRow("one marker") << refine << "Before <<PROMPT>> after"
                                << "Before " + refine + " after";
    QTest::newRow("two markers") << "P"
                                 << "<<PROMPT>>a<<PROMPT>>"
                                 << "PaP";
    QTest::newRow("half a marker") << "P"
                                   << "<<PROMPT>"
                                   << "P<<PROMPT>";
}

void PromptLibraryTest::requestIsThePromptFollowedByTheText()
{
    QFETCH(QString, prompt);
    QFETCH(QString, text);
    QTEST(promptRequest(prompt, text), "request");
}

void PromptLibraryTest::ampersandShowsLiterallyInAMenu()
{
    // A menu shows an action's text without its mnemonic marks, as iconText() gives it.
    int withAmpersand = 0;
    for (const PromptEntry& e : allEntries()) {
        withAmpersand += e.name.contains(QLatin1Char('&')) ? 1 : 0;
        const QAction action(menuLabel(e.name));
        QCOMPARE(action.iconText(), e.name);
    }
    QVERIFY(withAmpersand > 0);
    QCOMPARE(menuLabel(QStringLiteral("a && b & c")), QStringLiteral("a &&&& b && c"));
}

void PromptLibraryTest::oneLibraryForConcurrentFirstReaders()
{
    QFuture<const QList<PromptSection>*> first = QtConcurrent::run([] { return &promptLibrary(); });
    QFuture<const QList<PromptSection>*> second = QtConcurrent::run([] { return &promptLibrary(); });
    QCOMPARE(first.result(), second.result());
    QCOMPARE(first.result()->size(), 12);
}

QTEST_MAIN(PromptLibraryTest)
#include "tst_prompt_library.moc"
