// The global-shortcut road end to end on the test desktop: real key presses (xdotool) reach the X11 grabs, the
// handlers open windows or run the clean-text action, which reads another program's selection through AT-SPI, asks
// the chat service (answered by the fake back-end on loopback), writes the answer back into the other program and
// reports through the notification service on the session bus.
#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/CleanTextAction.h"
#include "app/ShortcutRoad.h"
#include "app/WindowOpener.h"
#include "services/chat/ChatService.h"
#include "services/platform/linux/DesktopSelectedTextBackend.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "tests/support/RecordingWindowOpener.h"
#include "tests/support/TargetProgram.h"
#include "vectorvault/VectorvaultLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quillwork;
using namespace quillwork::testing;

namespace {

void pressKeys(const QString& keys)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

const QString noSelectionMessage =
    QStringLiteral("Cannot get selected text for cleaning. Try copy, clean, paste instead.");
const QString unreadableMessage =
    QStringLiteral("The selected text cannot be read here: the page or document shows it to Quillwork only as "
                   "objects. Copy it with Ctrl+C, then choose Clean text in Quillwork's menu.");
// Told whether the paste was taken or not: never an invitation to paste a second time.
const QString unconfirmedPasteMessage =
    QStringLiteral("Quillwork pasted the cleaned text over your selection. This application does not show whether the "
                   "place takes typed text: in a text field your selection is now replaced; on a web page outside its "
                   "fields nothing changed. The cleaned text is also on the clipboard.");

} // namespace

class TestShortcutRoad final : public QObject, private BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowShortcutsOpenTheirWindows_data();
    void windowShortcutsOpenTheirWindows();
    void screenshotShortcutRunsTheScreenCapture();
    void withoutSelectionTheUserIsNotified_data();
    void withoutSelectionTheUserIsNotified();
    void withoutBackEndTheSettingsWindowOpens();
    void cleansTheSelectionAndOneUndoGivesItBack_data();
    void cleansTheSelectionAndOneUndoGivesItBack();
    void firstPressFindsASelectionToldLate();
    void pastesOverTheSelectionWhereNothingIsExposed();
    void clipboardThatCannotBeKeptWholeIsSaid();
    void selectionLeftBehindIsNeverWritten();
    void selectionOwnerThatNeverAnswersIsRefusedInTime();
    void withoutTypingTheAnswerIsLeftOnTheClipboard_data();
    void withoutTypingTheAnswerIsLeftOnTheClipboard();
    void whereThePlaceIsNotShownTheAnswerStaysOnTheClipboard_data();
    void whereThePlaceIsNotShownTheAnswerStaysOnTheClipboard();
    void pageObjectsAreReadAsTheirText_data();
    void pageObjectsAreReadAsTheirText();
    void objectCharactersOfPrimaryAreLeftOut_data();
    void objectCharactersOfPrimaryAreLeftOut();
    void markerInTheSelectionTakesTheInstruction();
    void secondPressWhileWaitingDoesNothing();
    void ollamaAnswerIsWrittenOnceWhole();
    void chatErrorLeavesTheSelectionAndSaysWhatToFix_data();
    void chatErrorLeavesTheSelectionAndSaysWhatToFix();
    void editDuringASlowAnswerIsNotOverwritten();
    void answerNotPastedStaysOnTheClipboard();
    void supersededAnswerStillReleasesTheBusyFlag();

private:
    // The program's objects for one test, as the composition root makes them.
    struct Road {
        explicit Road(TestShortcutRoad& test)
            : backEnd(test.m_server)
            , chat(network, settings, test.backendEndpoints(std::chrono::seconds(20)))
        {}

        AppSettings settings;
        BusyFlag busy;
        RecordingWindowOpener windows;
        FakeNotificationDaemon notificationDaemon;
        FreedesktopNotificationCenter notificationCenter;
        FakeBackendServer& backEnd;
        QNetworkAccessManager network;
        ChatService chat;
        XcbGlobalShortcutBackend shortcutBackend;
        DesktopSelectedTextBackend selectedText;
        int beeps = 0;
        int screenshots = 0;
        ShortcutRoad shortcutRoad{settings,           busy, shortcutBackend,     selectedText,
                                  notificationCenter, chat, [this] { ++beeps; }, [this] { ++screenshots; }};
        CleanTextAction& cleanText = shortcutRoad.cleanText();
    };

    // Configures OpenAI as the chat back-end with the fake's answer.
    void useOpenAI(const QStringList& answerPieces);
    void useOllama(const QStringList& answerPieces);
    QList<RecordedRequest> chatRequests() const;

    std::unique_ptr<Road> m_road;
    QStringList m_log;
    vectorvault::LogSink m_previousSink;
};

void TestShortcutRoad::initTestCase()
{
    QVERIFY(startBackend());
}

void TestShortcutRoad::init()
{
    m_log.clear();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    beginBackendTest();
    m_road = std::make_unique<Road>(*this);
    QVERIFY(m_road->notificationDaemon.registerOn(QDBusConnection::sessionBus()));
    WindowOpener::install(&m_road->windows);
    m_road->shortcutRoad.start();
}

void TestShortcutRoad::cleanup()
{
    WindowOpener::install(nullptr);
    m_road.reset();
    endBackendTest();
    vectorvault::setLogSink(m_previousSink);
}

void TestShortcutRoad::windowShortcutsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("window");
    QTest::addRow("memorize") << "super+alt+m"
                              << "content-window";
    QTest::addRow("recall") << "super+alt+r"
                            << "search-window";
    // The on-device speech model is available with the default settings.
    QTest::addRow("dictate") << "super+alt+d"
                             << "voice-window";
}

void TestShortcutRoad::windowShortcutsOpenTheirWindows()
{
    QFETCH(QString, keys);
    QFETCH(QString, window);
    pressKeys(keys);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->windows.opened, QStringList{window}, 30000);
}

void TestShortcutRoad::screenshotShortcutRunsTheScreenCapture()
{
    pressKeys(QStringLiteral("super+alt+s"));
    QTRY_COMPARE_WITH_TIMEOUT(m_road->screenshots, 1, 30000);
    QVERIFY(m_road->windows.opened.isEmpty());
}

void TestShortcutRoad::withoutSelectionTheUserIsNotified_data()
{
    QTest::addColumn<QStringList>("targetArguments");
    QTest::addColumn<bool>("playSounds");
    QTest::addRow("a focused button") << QStringList{"--focus-button", "some text", "0", "4"} << true;
    QTest::addRow("a caret, no selection, silent") << QStringList{"--multiline", "some text", "4", "4"} << false;
    // A triple-clicked empty line: blanks, tabs and a line break are nothing to clean.
    QTest::addRow("blanks selected") << QStringList{"--multiline", "some \t\n  text", "4", "9"} << true;
}

void TestShortcutRoad::withoutSelectionTheUserIsNotified()
{
    QFETCH(QStringList, targetArguments);
    QFETCH(bool, playSounds);
    Road& road = *m_road;
    road.settings.setOpenAIToken(QStringLiteral("sk-test"));
    // Notifications off in the settings: this one is posted all the same.
    road.settings.setShowNotifications(false);
    road.settings.setPlaySounds(playSounds);
    TargetProgram target(TargetProgram::qtProgram(), targetArguments);
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    QSignalSpy busyChanged(&road.busy, &BusyFlag::changed);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    const auto& notification = road.notificationDaemon.notifications().constFirst();
    QCOMPARE(notification.summary, QStringLiteral("Quillwork error"));
    QCOMPARE(notification.body, noSelectionMessage);
    QCOMPARE(notification.hints.contains(QStringLiteral("sound-name")), playSounds);
    QCOMPARE(road.beeps, playSounds ? 1 : 0);
    QVERIFY(road.backEnd.requests().isEmpty());
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT> \\\\ clean text")));
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT> cannot get selected text")));
    QTRY_VERIFY_WITH_TIMEOUT(!road.busy.isLoading(), 30000);
    QVERIFY(busyChanged.size() >= 2); // set, then released
    QVERIFY(road.windows.opened.isEmpty());
}

void TestShortcutRoad::withoutBackEndTheSettingsWindowOpens()
{
    Road& road = *m_road;
    TargetProgram target(TargetProgram::qtProgram(), {"hello wrold", "6", "11"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    QSignalSpy busyChanged(&road.busy, &BusyFlag::changed);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.windows.opened, QStringList{QStringLiteral("settings-window")}, 30000);
    const QStringList expectedLog{QStringLiteral("SHORTCUT> \\\\ clean text"),
                                  QStringLiteral("=> No keys found, show settings window."),
                                  QStringLiteral("SHORTCUT> \\\\ fail")};
    QCOMPARE(m_log.mid(m_log.size() - 3), expectedLog);
    QVERIFY(road.backEnd.requests().isEmpty());
    QCoreApplication::sendPostedEvents(); // the busy flag is set through a queued call
    QCOMPARE(busyChanged.size(), 0);      // the busy flag was never touched
    QCOMPARE(target.lastText(), QString());
}

void TestShortcutRoad::useOpenAI(const QStringList& answerPieces)
{
    m_road->settings.setOpenAIToken(QStringLiteral("sk-test"));
    m_road->settings.setModel(Model::gpt35Turbo);
    m_road->settings.setPlaySounds(true);
    m_road->backEnd.setChatPieces(answerPieces);
}

void TestShortcutRoad::useOllama(const QStringList& answerPieces)
{
    m_road->settings.setOllamaEnabled(true);
    m_road->settings.setOllamaURL(m_road->backEnd.baseUrl().toString());
    m_road->settings.setOllamaModel(QStringLiteral("llama2:latest"));
    m_road->settings.setModel(Model::ollama);
    m_road->backEnd.setChatPieces(answerPieces);
}

QList<RecordedRequest> TestShortcutRoad::chatRequests() const
{
    return m_road->backEnd.requestsTo("/v1/chat/completions") + m_road->backEnd.requestsTo("/api/chat");
}

void TestShortcutRoad::cleansTheSelectionAndOneUndoGivesItBack_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("targetArguments");
    // GTK 3's entry keeps no undo history at all.
    QTest::addColumn<bool>("undoes");
    // An edit through the accessibility bus would clear this one's undo history.
    QTest::addRow("Qt line edit") << TargetProgram::qtProgram() << QStringList{"x teh quick brown fox y", "2", "21"}
                                  << true;
    QTest::addRow("Qt text edit") << TargetProgram::qtProgram()
                                  << QStringList{"--multiline", "x teh quick brown fox y", "2", "21"} << true;
    // The page tab is FOCUSED too, and nearer the window than the field.
    QTest::addRow("Qt field on a tab page")
        << TargetProgram::qtProgram() << QStringList{"--in-tabs", "x teh quick brown fox y", "2", "21"} << true;
    // As a busy browser: the accessibility bus answers after the look-up's bound, the selection is in PRIMARY.
    QTest::addRow("Qt line edit answering late")
        << TargetProgram::qtProgram() << QStringList{"--slow-answer", "1500", "x teh quick brown fox y", "2", "21"}
        << true;
    // As Chromium: the text is read at the paste key, and again for the edit a moment later.
    QTest::addRow("Qt line edit reading the paste twice")
        << TargetProgram::qtProgram() << QStringList{"--reads-paste-twice", "x teh quick brown fox y", "2", "21"}
        << true;
    // Offsets after a character beyond the Basic Multilingual Plane: two UTF-16 units, one character elsewhere.
    QTest::addRow("Qt line edit, beyond the BMP")
        << TargetProgram::qtProgram() << QStringList{"x 😀 teh quick brown fox y", "5", "24"} << true;
    QTest::addRow("Qt line edit answering late, beyond the BMP")
        << TargetProgram::qtProgram() << QStringList{"--slow-answer", "1500", "x 😀 teh quick brown fox y", "5", "24"}
        << true;
    if (!TargetProgram::gtkProgram().isEmpty()) {
        QTest::addRow("GTK entry") << TargetProgram::gtkProgram() << QStringList{"x teh quick brown fox y", "2", "21"}
                                   << false;
        QTest::addRow("GTK source editor")
            << TargetProgram::gtkProgram() << QStringList{"--source-view", "x teh quick brown fox y", "2", "21"}
            << true;
        QTest::addRow("GTK entry, beyond the BMP")
            << TargetProgram::gtkProgram() << QStringList{"x 😀 teh quick brown fox y", "4", "23"} << false;
    }
}

void TestShortcutRoad::cleansTheSelectionAndOneUndoGivesItBack()
{
    QFETCH(QString, program);
    QFETCH(QStringList, targetArguments);
    QFETCH(bool, undoes);
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The quick"), QStringLiteral(" brown fox.")});
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    TargetProgram target(program, targetArguments);
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    bool wasBusy = false;
    connect(&road.busy, &BusyFlag::changed, this, [&] { wasBusy = wasBusy || road.busy.isLoading(); });

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    const QString text = targetArguments.at(targetArguments.size() - 3);
    QTRY_COMPARE_WITH_TIMEOUT(
        target.lastText(),
        QString(text).replace(QStringLiteral("teh quick brown fox"), QStringLiteral("The quick brown fox.")), 30000);
    const QList<RecordedRequest> requests = chatRequests();
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = requests.constFirst().jsonBody();
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0][QStringLiteral("content")].toString(),
             QStringLiteral("Fix the punctuation, capitalization, and spelling of the following text: "
                            "teh quick brown fox"));
    QVERIFY(!body.contains(QStringLiteral("temperature")));
    QVERIFY(!body.value(QStringLiteral("stream")).toBool());
    QVERIFY(wasBusy);
    QTRY_VERIFY_WITH_TIMEOUT(!road.busy.isLoading(), 30000);
    QCOMPARE(road.beeps, 1);
    QVERIFY(road.notificationDaemon.notifications().isEmpty());
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT INPUT> \\\\ <19 characters>")));
    QVERIFY(m_log.contains(QStringLiteral("=> cleanText,Querying... gpt-3.5-turbo")));
    QVERIFY(m_log.contains(QStringLiteral("SHORTCUT OUTPUT> \\\\ <20 characters>")));
    QVERIFY(m_log.contains(QStringLiteral("=> cleanText, pasted over the selection")));
    QCOMPARE(m_log.filter(QStringLiteral("did not answer on the accessibility bus")).size(),
             targetArguments.contains(QStringLiteral("--slow-answer")) ? 1 : 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
    if (!undoes) {
        return;
    }
    pressKeys(QStringLiteral("ctrl+z"));
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), text, 30000);
}

void TestShortcutRoad::firstPressFindsASelectionToldLate()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The quick brown fox.")});
    // As Firefox just after its start: the first ask finds the field with nothing selected, later ones the
    // selection. Nothing else confirms it: the field set no PRIMARY.
    TargetProgram target(TargetProgram::qtProgram(), {"--late-selection", "200", "x teh quick brown fox y", "2", "21"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x The quick brown fox. y"), 30000);
    QCOMPARE(chatRequests().size(), 1);
    QVERIFY(road.notificationDaemon.notifications().isEmpty());
}

void TestShortcutRoad::pastesOverTheSelectionWhereNothingIsExposed()
{
    if (TargetProgram::gtkProgram().isEmpty()) {
        QSKIP("built without GTK 3");
    }
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The quick brown fox.")});
    // Another program owns the clipboard with formats of its own; the field's program is not on the
    // accessibility bus, and holds the selection as the X selection only.
    TargetProgram clipboardOwner(TargetProgram::qtProgram(), {"--own-clipboard", "unrelated", "0", "0"});
    QVERIFY(clipboardOwner.waitUntilReady());
    TargetProgram target(TargetProgram::gtkProgram(), {"x teh quick brown fox y", "2", "21"}, {"NO_AT_BRIDGE=1"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x The quick brown fox. y"), 30000);
    QCOMPARE(chatRequests().size(), 1);
    QCOMPARE(
        chatRequests().constFirst().jsonBody()[QStringLiteral("messages")][0][QStringLiteral("content")].toString(),
        CleanTextAction::instruction + QStringLiteral("teh quick brown fox"));
    QVERIFY(m_log.contains(QStringLiteral("=> cleanText, pasted over the selection")));
    QVERIFY(road.notificationDaemon.notifications().isEmpty());
    // The clipboard holds again what the user had put there, every format of it.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard);
    QCOMPARE(clipboard->text(), QStringLiteral("the user's own text"));
    QCOMPARE(clipboard->html(), QStringLiteral("<b>the user's</b> own text"));
    QCOMPARE(clipboard->data(QStringLiteral("application/x-quillwork-test")), QByteArray("\x01\x02 bytes", 8));
}

void TestShortcutRoad::clipboardThatCannotBeKeptWholeIsSaid()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The quick brown fox.")});
    // The user's clipboard: a text, a format that delivers 0 bytes and an image whose owner never sends it.
    TargetProgram clipboardOwner(TargetProgram::partialClipboardOwner(), {});
    QVERIFY(clipboardOwner.waitUntilReady());
    TargetProgram target(TargetProgram::qtProgram(), {"x teh quick brown fox y", "2", "21"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x The quick brown fox. y"), 30000);
    QVERIFY(m_log.contains(QStringLiteral("=> cleanText, clipboard put back in part")));
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QVERIFY(road.notificationDaemon.notifications().constFirst().body.contains(QStringLiteral("put back whole")));
    // What delivered is back; nothing is offered that would deliver nothing.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clipboard);
    QCOMPARE(clipboard->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(clipboard->text(), QStringLiteral("the user's own text"));
}

void TestShortcutRoad::selectionLeftBehindIsNeverWritten()
{
    if (TargetProgram::gtkProgram().isEmpty()) {
        QSKIP("built without GTK 3");
    }
    Road& road = *m_road;
    useOpenAI({QStringLiteral("never written")});
    // As a browser does: the field's program keeps the old text as PRIMARY after its selection is gone, and the
    // accessibility bus does not show the field.
    TargetProgram target(TargetProgram::gtkProgram(), {"--stale-primary", "x teh quick brown fox y", "2", "21"},
                         {"NO_AT_BRIDGE=1"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    // The caret moves away: nothing is selected any more.
    pressKeys(QStringLiteral("End"));
    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(chatRequests().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QCOMPARE(road.notificationDaemon.notifications().constFirst().body, noSelectionMessage);
    // A key typed now is reported after any write.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "z"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(target.texts(), QStringList{QStringLiteral("x teh quick brown fox yz")}, 30000);
}

void TestShortcutRoad::selectionOwnerThatNeverAnswersIsRefusedInTime()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("never written")});
    TargetProgram owner(TargetProgram::silentSelectionOwner(), {});
    QVERIFY(owner.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);
    QSignalSpy pressed(&road.shortcutRoad.shortcuts(), &GlobalShortcuts::activated);
    // Counts how often the program's own event loop runs while the press waits for the owner.
    int ticksWhileWaiting = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (pressed.size() == 1 && finished.isEmpty()) {
            ++ticksWhileWaiting;
        }
    });
    ticker.start(20);

    pressKeys(QStringLiteral("super+alt+t"));

    // Refused once the read's bound is over, far sooner than the owner could hold up a blocking read.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(chatRequests().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QCOMPARE(road.notificationDaemon.notifications().constFirst().body, noSelectionMessage);
    // The windows kept answering meanwhile: the wait was never on this thread.
    QVERIFY2(ticksWhileWaiting >= 3, qPrintable(QString::number(ticksWhileWaiting)));
}

void TestShortcutRoad::withoutTypingTheAnswerIsLeftOnTheClipboard_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("targetArguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addRow("read-only text") << TargetProgram::qtProgram()
                                    << QStringList{"--multiline", "--read-only", "x teh y", "2", "5"} << QStringList();
    if (!TargetProgram::gtkProgram().isEmpty()) {
        // A terminal by its window class, seen only through the X selection: Ctrl+V is no paste there.
        QTest::addRow("terminal") << TargetProgram::gtkProgram() << QStringList{"--class=xterm", "x teh y", "2", "5"}
                                  << QStringList{"NO_AT_BRIDGE=1"};
    }
}

void TestShortcutRoad::withoutTypingTheAnswerIsLeftOnTheClipboard()
{
    QFETCH(QString, program);
    QFETCH(QStringList, targetArguments);
    QFETCH(QStringList, environment);
    Road& road = *m_road;
    useOpenAI({QStringLiteral("the")});
    TargetProgram target(program, targetArguments, environment);
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(chatRequests().size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the"));
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QVERIFY(road.notificationDaemon.notifications().constFirst().body.contains(QStringLiteral("cannot be typed over")));
    QTest::qWait(200);
    QCOMPARE(target.texts(), QStringList());
}

void TestShortcutRoad::whereThePlaceIsNotShownTheAnswerStaysOnTheClipboard_data()
{
    QTest::addColumn<QStringList>("targetArguments");
    QTest::addColumn<QStringList>("texts"); // what the place went through
    // As Chromium without its renderer's accessibility: on the accessibility bus, but with no focused text to show,
    // and the selection in PRIMARY alone. A page reads the clipboard at the paste key and takes nothing.
    QTest::addRow("a page") << QStringList{"--hidden", "--read-only", "x teh y", "2", "5"} << QStringList();
    QTest::addRow("a field") << QStringList{"--hidden", "x teh y", "2", "5"} << QStringList{"x The y"};
    QTest::addRow("a field, beyond the BMP") << QStringList{"--hidden", "😀 teh y", "3", "6"} << QStringList{"😀 The y"};
}

void TestShortcutRoad::whereThePlaceIsNotShownTheAnswerStaysOnTheClipboard()
{
    QFETCH(QStringList, targetArguments);
    QFETCH(QStringList, texts);
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The")});
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    TargetProgram target(TargetProgram::qtProgram(), targetArguments);
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(chatRequests().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QCOMPARE(road.notificationDaemon.notifications().constFirst().body, unconfirmedPasteMessage);
    QVERIFY(!m_log.contains(QStringLiteral("=> cleanText, pasted over the selection")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("The"));
    if (!texts.isEmpty()) {
        // A key typed now is reported after the paste.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", "End"}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "z"}), 0);
        texts.append(texts.constLast() + QStringLiteral("z"));
        QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), texts.constLast(), 30000);
    }
    QCOMPARE(target.texts(), texts);
}

void TestShortcutRoad::pageObjectsAreReadAsTheirText_data()
{
    QTest::addColumn<QString>("page"); // "{words}": an object showing them; "{}": none to be found
    QTest::addColumn<QString>("sent"); // empty: nothing
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("notice");
    // A page takes no typing: the answer goes on the clipboard.
    QTest::addRow("objects with text") << "see {a link} and {another one} end"
                                       << "see a link and another one end"
                                       << "Cleaned."
                                       << "cannot be typed over";
    QTest::addRow("an object that cannot be found")
        << "see {} end" << QString() << "the user's own text" << unreadableMessage;
    QTest::addRow("objects showing no words") << "{ }{ }" << QString() << "the user's own text" << unreadableMessage;
}

void TestShortcutRoad::pageObjectsAreReadAsTheirText()
{
    QFETCH(QString, page);
    QFETCH(QString, sent);
    QFETCH(QString, clipboard);
    QFETCH(QString, notice);
    Road& road = *m_road;
    useOpenAI({QStringLiteral("Cleaned.")});
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    // The whole page is selected, as with Ctrl+A in a browser.
    TargetProgram target(TargetProgram::qtProgram(), {"--objects", page, "0", "1000"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    const QString body = road.notificationDaemon.notifications().constFirst().body;
    QVERIFY2(body.contains(notice), qPrintable(body));
    if (sent.isEmpty()) {
        QVERIFY(chatRequests().isEmpty());
    } else {
        QCOMPARE(chatRequests().size(), 1);
        QCOMPARE(
            chatRequests().constFirst().jsonBody()[QStringLiteral("messages")][0][QStringLiteral("content")].toString(),
            CleanTextAction::instruction + sent);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestShortcutRoad::objectCharactersOfPrimaryAreLeftOut_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("sent"); // empty: nothing
    QTest::addRow("words around an object") << QStringLiteral("see \uFFFC here") << "see  here";
    QTest::addRow("words beyond the BMP around an object")
        << QStringLiteral("see 😀 \uFFFC here") << QStringLiteral("see 😀  here");
    QTest::addRow("an object alone") << QStringLiteral("\uFFFC") << QString();
}

void TestShortcutRoad::objectCharactersOfPrimaryAreLeftOut()
{
    if (TargetProgram::gtkProgram().isEmpty()) {
        QSKIP("built without GTK 3");
    }
    QFETCH(QString, fieldText);
    QFETCH(QString, sent);
    Road& road = *m_road;
    useOpenAI({QStringLiteral("See here.")});
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    // As Chromium shows a page: its selection in PRIMARY alone, with an object character wherever it gives no text
    // (a form field, an image).
    TargetProgram target(TargetProgram::gtkProgram(),
                         {"--stale-primary", fieldText, "0", QString::number(fieldText.size())}, {"NO_AT_BRIDGE=1"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    if (sent.isEmpty()) {
        QVERIFY(chatRequests().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
        QCOMPARE(road.notificationDaemon.notifications().constFirst().body, unreadableMessage);
        QCOMPARE(target.texts(), QStringList());
    } else {
        QCOMPARE(chatRequests().size(), 1);
        QCOMPARE(
            chatRequests().constFirst().jsonBody()[QStringLiteral("messages")][0][QStringLiteral("content")].toString(),
            CleanTextAction::instruction + sent);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
}

void TestShortcutRoad::markerInTheSelectionTakesTheInstruction()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("done")});
    const QString selected = QStringLiteral("<<PROMPT>> one <<PROMPT>> two");
    TargetProgram target(TargetProgram::qtProgram(), {selected, "0", QString::number(selected.size())});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    const QString instruction = CleanTextAction::instruction;
    QCOMPARE(chatRequests().size(), 1);
    QCOMPARE(
        chatRequests().constFirst().jsonBody()[QStringLiteral("messages")][0][QStringLiteral("content")].toString(),
        instruction + QStringLiteral(" one ") + instruction + QStringLiteral(" two"));
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("done"), 30000);
}

void TestShortcutRoad::secondPressWhileWaitingDoesNothing()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("never seen")});
    road.backEnd.stall("/v1/chat/completions");
    TargetProgram target(TargetProgram::qtProgram(), {"x teh y", "2", "5"});
    QVERIFY(target.waitUntilReady());

    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_COMPARE_WITH_TIMEOUT(chatRequests().size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(road.busy.isLoading(), 30000);
    QSignalSpy pressed(&road.shortcutRoad.shortcuts(), &GlobalShortcuts::activated);
    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_COMPARE_WITH_TIMEOUT(pressed.size(), 1, 30000); // the second press has been handled: it starts nothing
    QCoreApplication::processEvents();

    QCOMPARE(chatRequests().size(), 1);
    QCOMPARE(m_log.filter(QStringLiteral("SHORTCUT> \\\\ clean text")).size(), 1);
    QVERIFY(road.busy.isLoading());
    QCOMPARE(target.lastText(), QString());
}

void TestShortcutRoad::ollamaAnswerIsWrittenOnceWhole()
{
    Road& road = *m_road;
    useOllama({QStringLiteral("The quick"), QStringLiteral(" brown"), QStringLiteral(" fox.")});
    TargetProgram target(TargetProgram::qtProgram(), {"x teh quick brown fox y", "2", "21"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x The quick brown fox. y"), 30000);
    // The whole answer came in once, in one edit: no piece of a half answer, no hole in between.
    QCOMPARE(target.texts(), QStringList{QStringLiteral("x The quick brown fox. y")});
    QCOMPARE(road.backEnd.requestsTo("/api/chat").size(), 1);
}

void TestShortcutRoad::chatErrorLeavesTheSelectionAndSaysWhatToFix_data()
{
    QTest::addColumn<bool>("ollama");
    QTest::addColumn<QString>("expectedBody"); // %1: the Ollama address
    QTest::addRow("OpenAI fails") << false
                                  << "OpenAI had a problem of its own: try again later. (HTTP 500: fake "
                                     "back-end error 500)";
    QTest::addRow("Ollama not running") << true << "Ollama at %1 is not answering: is it running? Settings → Ollama";
}

void TestShortcutRoad::chatErrorLeavesTheSelectionAndSaysWhatToFix()
{
    QFETCH(bool, ollama);
    QFETCH(QString, expectedBody);
    Road& road = *m_road;
    QString address;
    if (ollama) {
        useOllama({QStringLiteral("unused")});
        {
            FakeBackendServer gone;
            QVERIFY(gone.listen());
            address = gone.baseUrl().toString();
        }
        road.settings.setOllamaURL(address);
    } else {
        useOpenAI({QStringLiteral("unused")});
        road.backEnd.failWith("/v1/chat/completions", 500);
    }
    // Notifications off in the settings: as for a missing selection, the failure is told all the same.
    road.settings.setShowNotifications(false);
    TargetProgram target(TargetProgram::qtProgram(), {"x teh y", "2", "5"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(m_log.filter(QStringLiteral("Error in setting selection: ")).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!road.busy.isLoading(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    const auto& notification = road.notificationDaemon.notifications().constFirst();
    QCOMPARE(notification.summary, QStringLiteral("Quillwork error"));
    QCOMPARE(notification.body, expectedBody.replace(QStringLiteral("%1"), address));
    // The target reports each change of its text in order: a key typed now is reported after any earlier write.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "z"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(target.texts().size(), 1, 30000);
    QCOMPARE(target.texts(), QStringList{QStringLiteral("x z y")}); // the selection was still there, unwritten
}

void TestShortcutRoad::editDuringASlowAnswerIsNotOverwritten()
{
    Road& road = *m_road;
    useOllama({QStringLiteral("The"), QStringLiteral(" answer.")});
    RouteBehaviour slow;
    slow.pieceDelayMs = 2500;
    road.backEnd.setBehaviour("/api/chat", slow);
    TargetProgram target(TargetProgram::qtProgram(), {"x teh y", "2", "5"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_COMPARE_WITH_TIMEOUT(chatRequests().size(), 1, 30000);
    // The user types over the selection while the answer is on its way.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", "planet"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x planet y"), 30000);

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // A key typed now is reported after any write of the answer.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "z"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x planetz y"), 30000);
    QCOMPARE(target.texts().at(target.texts().size() - 2), QStringLiteral("x planet y"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("The answer."));
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QVERIFY(road.notificationDaemon.notifications().constFirst().body.contains(QStringLiteral("clipboard")));
    QVERIFY(!road.busy.isLoading());
}

void TestShortcutRoad::answerNotPastedStaysOnTheClipboard()
{
    Road& road = *m_road;
    useOpenAI({QStringLiteral("The")});
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    // Every text the clipboard held from the press on: a Ctrl+V at any moment pastes the last one.
    QStringList clipboardTexts;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [&] { clipboardTexts.append(QGuiApplication::clipboard()->text()); });
    // An editable field that does nothing at Ctrl+V: the answer is never fetched.
    TargetProgram target(TargetProgram::qtProgram(), {"--drops-paste", "x teh y", "2", "5"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(road.notificationDaemon.notifications().size(), 1, 30000);
    QCOMPARE(road.notificationDaemon.notifications().constFirst().body,
             QStringLiteral("The application did not take the cleaned text. The cleaned text is on the clipboard."));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("The"));
    // Once the answer was there, the user's clipboard never stood in its place.
    const qsizetype answerAt = clipboardTexts.indexOf(QStringLiteral("The"));
    QVERIFY(answerAt >= 0);
    QVERIFY2(!clipboardTexts.mid(answerAt).contains(QStringLiteral("the user's own text")),
             qPrintable(clipboardTexts.join(QStringLiteral(" | "))));
    QCOMPARE(target.texts(), QStringList());
}

void TestShortcutRoad::supersededAnswerStillReleasesTheBusyFlag()
{
    Road& road = *m_road;
    useOllama({QStringLiteral("The"), QStringLiteral(" answer.")});
    RouteBehaviour hanging;
    hanging.stallAfterPieces = 1;
    road.backEnd.setBehaviour("/api/chat", hanging);
    TargetProgram target(TargetProgram::qtProgram(), {"x teh y", "2", "5"});
    QVERIFY(target.waitUntilReady());
    QSignalSpy finished(&road.cleanText, &CleanTextAction::finished);

    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_COMPARE_WITH_TIMEOUT(chatRequests().size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(road.busy.isLoading(), 30000);
    // Another window asks Ollama meanwhile: the clean-text answer is stopped and will never call back.
    road.chat.send(QStringLiteral("another window's question"), Model::ollama, true, this,
                   [](const std::optional<QString>&, const std::optional<NetworkError>&) {});

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!road.busy.isLoading(), 30000);
    QCOMPARE(target.texts(), QStringList());
    // And the next press runs again.
    road.backEnd.clearBehaviours();
    pressKeys(QStringLiteral("super+alt+t"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(target.lastText(), QStringLiteral("x The answer. y"), 30000);
}

QTEST_MAIN(TestShortcutRoad)
#include "tst_shortcut_road.moc"
