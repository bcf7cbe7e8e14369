// The tray's menu end to end on the test desktop: the real tray icon clicked in the tray host, the items chosen
// with the pointer, the clipboard of the X session, and OpenAI faked at the edge.
#include "MenuProgram.h"

#include "app/PromptLibrary.h"
#include "menu/ClipboardPromptText.h"
#include "menu/ClipboardTransforms.h"
#include "menu/ui/TransformMenuView.h"
#include "services/platform/NullGlobalShortcutBackend.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "vectorvault/VectorvaultLog.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillwork;
using namespace quillwork::testing;

namespace {

const QString answer = QStringLiteral("The answer of the fake back-end.");

enum class Setup { openAI, noBackEnd, chatError };

QString englishPrompt()
{
    return translateTextPrompts().first().prompt;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TrayMenuTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theTrayIconsMenuOpensTheSettings();
    void theMenuHoldsItsItemsInOrder();
    void eachWindowItemOpensItsWindow_data();
    void eachWindowItemOpensItsWindow();
    void aTransformFromTheTray_data();
    void aTransformFromTheTray();
    void aClipboardWithoutAUsableTextIsRefused_data();
    void aClipboardWithoutAUsableTextIsRefused();
    void theReuseItemReplaysTheLastEntry();
    void anOvertakenTransformNeverWritesTheClipboard();
    void eachSubmenuUsesItsModel_data();
    void eachSubmenuUsesItsModel();
    void aClearedShortcutLeavesNoLabel();
    void theUpdateNoticeShowsWhenANewerBuildExists();

private:
    QStringList sentPrompts() const;
    QStringList sentModels() const;
    QStringList screenEvents() const;
    bool errorReported() const;
    void saveScreenshot(const QString& name, QWidget* widget = nullptr) const;

    NullGlobalShortcutBackend m_noGrabs;
    RecordingNotificationCenter m_center;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MenuProgram> m_program;
    QStringList m_log;
};

void TrayMenuTest::initTestCase()
{
    QVERIFY(startBackend());
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void TrayMenuTest::init()
{
    beginBackendTest();
    m_log.clear();
    m_server.setChatPieces({answer});
    m_center.shown.clear();
    AppSettings().setOpenAIToken(QStringLiteral("sk-test"));
    m_data = std::make_unique<QTemporaryDir>();
    m_program = std::make_unique<MenuProgram>(m_server, m_center, m_noGrabs, m_data->path());
}

void TrayMenuTest::cleanup()
{
    if (QMenu* menu = m_program->program.tray().menu()) {
        menu->hide();
    }
    m_program.reset();
    endBackendTest();
}

QStringList TrayMenuTest::sentPrompts() const
{
    QStringList prompts;
    for (const RecordedRequest& request : m_server.requestsTo("/v1/chat/completions")) {
        const QJsonArray messages = request.jsonBody().value(QStringLiteral("messages")).toArray();
        prompts.append(messages.first()[QStringLiteral("content")].toString());
    }
    return prompts;
}

QStringList TrayMenuTest::sentModels() const
{
    QStringList models;
    for (const RecordedRequest& request : m_server.requestsTo("/v1/chat/completions")) {
        models.append(request.jsonBody().value(QStringLiteral("model")).toString());
    }
    return models;
}

QStringList TrayMenuTest::screenEvents() const
{
    QStringList titles;
    for (const RecordedRequest& request : m_server.requestsTo("/v1/batch")) {
        for (const QJsonValue& event : request.jsonBody().value(QStringLiteral("batch")).toArray()) {
            if (event[QStringLiteral("type")].toString() == QStringLiteral("screen")) {
                titles.append(event[QStringLiteral("name")].toString());
            }
        }
    }
    return titles;
}

bool TrayMenuTest::errorReported() const
{
    return std::any_of(m_center.shown.cbegin(), m_center.shown.cend(), [](const UserNotificationRequest& request) {
        return request.message.startsWith(QStringLiteral("An error occurred. Please try again. \n"));
    });
}

void TrayMenuTest::saveScreenshot(const QString& name, QWidget* widget) const
{
    if (qEnvironmentVariableIsEmpty("QUILLWORK_SCREENSHOT_DIR")) {
        return;
    }
    const QString path = qEnvironmentVariable("QUILLWORK_SCREENSHOT_DIR") + QLatin1Char('/') + name;
    if (widget) {
        widget->grab().save(path);
    } else {
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    }
}

void TrayMenuTest::theTrayIconsMenuOpensTheSettings()
{
    QSystemTrayIcon& icon = m_program->program.tray().systemTrayIcon();
    QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    // Embedded by the tray host, which sits at the top right of the test desktop.
    QTRY_VERIFY(icon.geometry().isValid() && icon.geometry().x() > 0);
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(icon.geometry()));

    QVERIFY(m_program->choose({QStringLiteral("Settings...")}));
    QWidget* window = nullptr;
    QTRY_VERIFY((window = m_program->program.windows().window(QStringLiteral("settings-window"))));
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
    QTRY_VERIFY(screenEvents().contains(QStringLiteral("Settings")));
    saveScreenshot(QStringLiteral("settings-window.png"));
}

void TrayMenuTest::theMenuHoldsItsItemsInOrder()
{
    QVERIFY(m_program->openTrayMenu());
    QMenu& menu = m_program->trayMenu();
    // The memory loads when the menu comes up; then its size shows and the capture item appears.
    QTRY_VERIFY_WITH_TIMEOUT(MenuProgram::findAction(menu, QStringLiteral("Uses 0 Bytes")), 60000);
    QStringList shown;
    for (QAction* action : menu.actions()) {
        if (action->isVisible()) {
            shown.append(action->isSeparator() ? QStringLiteral("-") : MenuProgram::shownLabel(action));
        }
    }
    QCOMPARE(shown, (QStringList{"Clean text",
                                 "Custom prompt",
                                 "Q&A prompt...",
                                 "-",
                                 "Improve text",
                                 "Translate text",
                                 "Change style",
                                 "Change tone",
                                 "-",
                                 "Creative text",
                                 "Documents",
                                 "Extract data",
                                 "Replies",
                                 "-",
                                 "Clean code",
                                 "Code transforms",
                                 "Code translation",
                                 "-",
                                 "Memorize...",
                                 "Dictate...",
                                 "Capture screen...",
                                 "Recall...",
                                 "Manage corpus...",
                                 "Uses 0 Bytes",
                                 "-",
                                 "Settings...",
                                 "-",
                                 "Quit Quillwork"}));
    // The global shortcuts as Linux users write them, in the shortcut column.
    QCOMPARE(MenuProgram::findAction(menu, QStringLiteral("Clean text"))->text(),
             QStringLiteral("Clean text\tSuper+Alt+T"));
    QCOMPARE(MenuProgram::findAction(menu, QStringLiteral("Capture screen..."))->text(),
             QStringLiteral("Capture screen...\tSuper+Alt+S"));
    QCOMPARE(MenuProgram::findAction(menu, QStringLiteral("Custom prompt"))->toolTip(),
             QStringLiteral("Uses your custom prompt from settings"));

    // Every library entry in its submenu, with its help text; the ampersand shows as itself.
    const QList<QPair<QString, QList<PromptEntry>>> submenus{
        {"Improve text", improveTextPrompts()},        {"Translate text", translateTextPrompts()},
        {"Change style", changeStylePrompts()},        {"Change tone", changeTonePrompts()},
        {"Creative text", creativeTextPrompts()},      {"Documents", documentPrompts()},
        {"Extract data", extractDataPrompts()},        {"Code transforms", codeTransformPrompts()},
        {"Code translation", codeTranslationPrompts()}};
    for (const auto& [title, entries] : submenus) {
        QMenu* submenu = MenuProgram::findAction(menu, title)->menu();
        QVERIFY(submenu);
        QCOMPARE(submenu->actions().size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(MenuProgram::shownLabel(submenu->actions().at(i)), entries.at(i).name);
            QCOMPARE(submenu->actions().at(i)->toolTip(), entries.at(i).helpText);
        }
    }
    QMenu* improve = MenuProgram::findAction(menu, QStringLiteral("Improve text"))->menu();
    MenuProgram::clickAt(menu.mapToGlobal(menu.actionGeometry(improve->menuAction()).center()));
    QTRY_VERIFY(improve->isVisible());
    QAccessibleInterface* shownImprove = QAccessible::queryAccessibleInterface(improve);
    QVERIFY(shownImprove);
    QCOMPARE(shownImprove->child(1)->text(QAccessible::Name), QStringLiteral("Enhance grammar & spelling"));
    saveScreenshot(QStringLiteral("tray-menu.png"), &menu);
    saveScreenshot(QStringLiteral("tray-menu-improve.png"), improve);

    QMenu* replies = MenuProgram::findAction(menu, QStringLiteral("Replies"))->menu();
    QCOMPARE(MenuProgram::shownLabel(replies->actions().at(0)), QStringLiteral("Reply using casual sample"));
    QCOMPARE(MenuProgram::shownLabel(replies->actions().at(1)), QStringLiteral("Reply using professional sample"));
    QVERIFY(replies->actions().at(2)->isSeparator());
    QCOMPARE(replies->actions().size(), 3 + replyPrompts().size());
}

void TrayMenuTest::eachWindowItemOpensItsWindow_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("id");
    QTest::newRow("Q&A prompt") << "Q&A prompt..."
                                << "qa-window";
    QTest::newRow("Memorize") << "Memorize..."
                              << "content-window";
    QTest::newRow("Dictate") << "Dictate..."
                             << "voice-window";
    QTest::newRow("Recall") << "Recall..."
                            << "search-window";
    QTest::newRow("Manage corpus") << "Manage corpus..."
                                   << "manager-window";
}

void TrayMenuTest::eachWindowItemOpensItsWindow()
{
    QFETCH(QString, label);
    QFETCH(QString, id);
    // The memory loads when the menu first comes up, and the capture item then appears above the memory's items:
    // the click goes to the menu as it stays.
    QVERIFY(m_program->openTrayMenu());
    QTRY_VERIFY_WITH_TIMEOUT(MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Uses 0 Bytes")), 60000);
    m_program->trayMenu().hide();
    QVERIFY(m_program->choose({label}));
    QWidget* window = nullptr;
    QTRY_VERIFY((window = m_program->program.windows().window(id)));
    QTRY_VERIFY(window->isActiveWindow());
}

void TrayMenuTest::aTransformFromTheTray_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("clipboardAfter");

    const QStringList english{"Translate text", "Translate to English"};
    const QString text = QStringLiteral("Guten Morgen & willkommen");
    QTest::newRow("library entry") << Setup::openAI << text << english << QStringList{englishPrompt() + text} << answer;
    QTest::newRow("marker in the text") << Setup::openAI << "Say <<PROMPT>> twice: <<PROMPT>>" << english
                                        << QStringList{"Say " + englishPrompt() + " twice: " + englishPrompt()}
                                        << answer;
    QTest::newRow("no back-end") << Setup::noBackEnd << text << english << QStringList{} << text;
    QTest::newRow("chat error") << Setup::chatError << text << english << QStringList{englishPrompt() + text} << text;
    QTest::newRow("clean text") << Setup::openAI << text << QStringList{"Clean text"}
                                << QStringList{"Fix the punctuation, capitalization, and spelling of the following "
                                               "text: " +
                                               text}
                                << answer;
    QTest::newRow("custom prompt") << Setup::openAI << text << QStringList{"Custom prompt"}
                                   << QStringList{"Say it in French: " + text} << answer;
    QTest::newRow("casual sample")
        << Setup::openAI << text << QStringList{"Replies", "Reply using casual sample"}
        << QStringList{"Reply to the following text using a friendly and casual tone, without using any emoji, "
                       "similar to the provided sample:\n" +
                       text + "\nSample Casual Text: Hey, sounds great!"}
        << answer;
    QTest::newRow("professional sample")
        << Setup::openAI << text << QStringList{"Replies", "Reply using professional sample"}
        << QStringList{"Craft a professional response to the text provided below, maintaining a formal tone and "
                       "clarity, similar to the provided sample:\n" +
                       text + "\nSample Professional Text: Dear Ms Doe, thank you."}
        << answer;
    QTest::newRow("clean code") << Setup::openAI << "int  x=1;" << QStringList{"Clean code"}
                                << QStringList{ClipboardTransforms::cleanCodePrompt + "int  x=1;"} << answer;
}

void TrayMenuTest::aTransformFromTheTray()
{
    QFETCH(Setup, setup);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, path);
    QFETCH(QStringList, sent);
    QFETCH(QString, clipboardAfter);

    AppSettings& settings = m_program->settings;
    settings.setCustomPrompt(QStringLiteral("  Say it in French:  \n"));
    settings.setCasualSample(QStringLiteral("  Hey, sounds great!\n"));
    settings.setProfessionalSample(QStringLiteral("Dear Ms Doe, thank you."));
    if (setup == Setup::noBackEnd) {
        settings.setOpenAIToken(QString());
    }
    if (setup == Setup::chatError) {
        m_server.failWith("/v1/chat/completions", 500);
    }
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);

    QVERIFY(m_program->choose(path));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(sentPrompts(), sent);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    QVERIFY(!m_program->program.app().isBusy());
    QCOMPARE(errorReported(), setup == Setup::chatError);
    const bool succeeded = clipboardAfter == answer;
    QCOMPARE(m_center.shown.size(), succeeded || setup == Setup::chatError ? 1 : 0);
    if (succeeded) {
        QCOMPARE(m_center.shown.first().message, ClipboardTransforms::successMessage);
    }
    if (setup == Setup::noBackEnd) {
        QTRY_VERIFY(m_program->program.windows().window(QStringLiteral("settings-window")));
        QCOMPARE(m_log.count(QStringLiteral("=> No keys found, show settings window.")), 1);
    }
}

// Nothing is sent, the clipboard stays, and a notification says why and what to copy.
void TrayMenuTest::aClipboardWithoutAUsableTextIsRefused_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << "<empty>"
                           << "The clipboard holds no text. Copy a text, then choose the prompt again.";
    QTest::newRow("white space") << " \n\t "
                                 << "The clipboard holds no text. Copy a text, then choose the prompt again.";
    QTest::newRow("an image only") << "<image>"
                                   << "The clipboard holds an image, not a text. Copy a text, then choose the prompt "
                                      "again.";
    QTest::newRow("one character too many")
        << QString(ClipboardPromptText::maximumLength + 1, QLatin1Char('a'))
        << QStringLiteral("The copied text has %1 characters, more than the %2 a prompt takes. Copy a shorter text, "
                          "then choose the prompt again.")
               .arg(QLocale().toString(ClipboardPromptText::maximumLength + 1),
                    QLocale().toString(ClipboardPromptText::maximumLength));
}

void TrayMenuTest::aClipboardWithoutAUsableTextIsRefused()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, said);
    QClipboard& board = *QGuiApplication::clipboard();
    if (clipboard == QLatin1String("<empty>")) {
        board.clear();
    } else if (clipboard == QLatin1String("<image>")) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        board.setImage(image);
    } else {
        board.setText(clipboard);
    }
    QTRY_COMPARE(board.text(), clipboard.startsWith(QLatin1Char('<')) ? QString() : clipboard);
    QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);

    QVERIFY(m_program->choose({"Translate text", "Translate to English"}));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(sentPrompts(), QStringList());
    QVERIFY(!m_program->program.app().isBusy());
    QCOMPARE(m_center.shown.size(), 1);
    QCOMPARE(m_center.shown.first().message, QStringLiteral("An error occurred. Please try again. \n") + said);
    if (clipboard == QLatin1String("<image>"))
        QVERIFY(board.mimeData()->hasImage());
}

void TrayMenuTest::theReuseItemReplaysTheLastEntry()
{
    QVERIFY(m_program->openTrayMenu());
    QVERIFY(!MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Translate to German")));
    m_program->trayMenu().hide();

    QGuiApplication::clipboard()->setText(QStringLiteral("Good morning"));
    QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);
    QVERIFY(m_program->choose({QStringLiteral("Translate text"), QStringLiteral("Translate to German")}));
    QTRY_COMPARE(finished.size(), 1);
    const QString german = translateTextPrompts().at(1).prompt;

    QVERIFY(m_program->openTrayMenu());
    QAction* reuse = MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Translate to German"));
    QVERIFY(reuse && reuse->isVisible());
    QCOMPARE(m_program->trayMenu().actions().indexOf(reuse), 3); // after "Custom prompt"
    QCOMPARE(reuse->toolTip(), QStringLiteral("Reuse the last prompt: Translate to German"));
    saveScreenshot(QStringLiteral("tray-menu-reuse.png"), &m_program->trayMenu());
    m_program->trayMenu().hide();

    QGuiApplication::clipboard()->setText(QStringLiteral("See you tomorrow"));
    QVERIFY(m_program->choose({QStringLiteral("Translate to German")}));
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(sentPrompts(),
             (QStringList{german + QStringLiteral("Good morning"), german + QStringLiteral("See you tomorrow")}));
    QCOMPARE(QGuiApplication::clipboard()->text(), answer);

    // A long name is cut at its tail to fit its row.
    m_program->settings.setLastUsedMenuPromptName(QString(80, QLatin1Char('x')));
    QVERIFY(m_program->openTrayMenu());
    const QString shown = MenuProgram::shownLabel(m_program->trayMenu().actions().at(3));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(m_program->trayMenu().fontMetrics().horizontalAdvance(shown) <= TransformMenuView::reuseRowWidth);
}

void TrayMenuTest::anOvertakenTransformNeverWritesTheClipboard()
{
    m_server.stall("/v1/chat/completions");
    QGuiApplication::clipboard()->setText(QStringLiteral("first text"));
    QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);
    QVERIFY(m_program->choose({QStringLiteral("Translate text"), QStringLiteral("Translate to Spanish")}));
    QTRY_COMPARE(m_server.requestsTo("/v1/chat/completions").size(), 1);
    QVERIFY(m_program->program.app().isBusy());

    m_server.clearBehaviours();
    QGuiApplication::clipboard()->setText(QStringLiteral("second text"));
    QVERIFY(m_program->choose({QStringLiteral("Translate text"), QStringLiteral("Translate to English")}));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), answer);
    QCOMPARE(sentPrompts().last(), englishPrompt() + QStringLiteral("second text"));
    // The first request was stopped without a word to the user.
    QTRY_COMPARE(m_server.openConnectionCount(), 0);
    QVERIFY(!errorReported());
    QCOMPARE(m_center.shown.size(), 1);
    QVERIFY(!m_program->program.app().isBusy());
}

void TrayMenuTest::eachSubmenuUsesItsModel_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("model");
    QTest::newRow("Clean text") << QStringList{"Clean text"} << "gpt-3.5-turbo";
    QTest::newRow("Custom prompt") << QStringList{"Custom prompt"} << "gpt-4";
    QTest::newRow("Improve text") << QStringList{"Improve text", "Summarize"} << "gpt-3.5-turbo";
    QTest::newRow("Creative text") << QStringList{"Creative text", "Tweet"} << "gpt-4";
    QTest::newRow("Documents") << QStringList{"Documents", "RFC"} << "gpt-4";
    QTest::newRow("Replies entry") << QStringList{"Replies", "Thank you"} << "gpt-3.5-turbo";
    QTest::newRow("Replies sample") << QStringList{"Replies", "Reply using casual sample"} << "gpt-4";
    QTest::newRow("Code translation") << QStringList{"Code translation", "Translate to C#"} << "gpt-3.5-turbo";
}

void TrayMenuTest::eachSubmenuUsesItsModel()
{
    QFETCH(QStringList, path);
    m_program->settings.setModel(Model::gpt4);
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);
    QVERIFY(m_program->choose(path));
    QTRY_COMPARE(finished.size(), 1);
    QTEST(sentModels().value(0), "model");
}

void TrayMenuTest::aClearedShortcutLeavesNoLabel()
{
    m_program->shortcuts.shortcuts().setShortcut(ShortcutName::cleanText, QKeySequence());
    QVERIFY(m_program->openTrayMenu());
    QAction* cleanText = MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Clean text"));
    QCOMPARE(cleanText->text(), QStringLiteral("Clean text"));
    QVERIFY(cleanText->shortcut().isEmpty());
    QVERIFY(!MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Recall..."))->shortcut().isEmpty());
}

void TrayMenuTest::theUpdateNoticeShowsWhenANewerBuildExists()
{
    m_server.setVersionText("2");
    QVERIFY(m_program->openTrayMenu());
    QAction* notice = m_program->trayMenu().actions().first();
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(MenuProgram::shownLabel(notice), QStringLiteral("New version available..."));
    saveScreenshot(QStringLiteral("tray-menu-update.png"), &m_program->trayMenu());
}

QTEST_MAIN(TrayMenuTest)
#include "tst_tray_menu.moc"
