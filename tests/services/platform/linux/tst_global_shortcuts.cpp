// The five named shortcuts on the test desktop's X server: storage, display text, key equivalents, and real key
// presses sent with xdotool.
#include "app/GlobalShortcuts.h"
#include "services/platform/NullGlobalShortcutBackend.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"
#include "vectorvault/VectorvaultLog.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using quillwork::GlobalShortcuts;
using quillwork::NullGlobalShortcutBackend;
using quillwork::ShortcutName;
using quillwork::XcbGlobalShortcutBackend;

namespace {

// A key press goes through xdotool, the X server and the event loop: on a loaded machine that takes a while.
constexpr int keyTimeoutMs = 30000;

void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY(process.waitForFinished(keyTimeoutMs));
    QCOMPARE(process.exitCode(), 0);
}

// Presses one more shortcut, other than `pressedBefore`, and waits for it. The X server delivers the key events
// in the order it made them, so whatever the keys pressed before have activated has come first. Returns what
// came before it.
QList<ShortcutName> activationsBeforeAMarker(QSignalSpy& activated, ShortcutName pressedBefore)
{
    const bool recall = pressedBefore != ShortcutName::recall;
    const ShortcutName marker = recall ? ShortcutName::recall : ShortcutName::memorize;
    xdotool({QStringLiteral("key"), recall ? QStringLiteral("super+alt+r") : QStringLiteral("super+alt+m")});
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(
            !activated.isEmpty() && activated.constLast().constFirst().value<ShortcutName>() == marker, keyTimeoutMs);
    }();
    QList<ShortcutName> before;
    for (qsizetype i = 0; i + 1 < activated.size(); ++i) {
        before.append(activated.at(i).constFirst().value<ShortcutName>());
    }
    return before;
}

// Another X client holding Super+Alt+<key> on the root window, as a second program with the same shortcut would.
class OtherProgramsGrab final {
public:
    explicit OtherProgramsGrab(xcb_keysym_t keysym)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        m_keycode = keycodes[0];
        free(keycodes);
        xcb_key_symbols_free(symbols);
        xcb_grab_key(m_connection, 1, m_root, XCB_MOD_MASK_1 | XCB_MOD_MASK_4, m_keycode, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // sync
    }
    ~OtherProgramsGrab() { xcb_disconnect(m_connection); }
    OtherProgramsGrab(const OtherProgramsGrab&) = delete;
    OtherProgramsGrab& operator=(const OtherProgramsGrab&) = delete;

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
};

} // namespace

class TestGlobalShortcuts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaultsDisplayTextAndKeyEquivalent_data();
    void defaultsDisplayTextAndKeyEquivalent();
    void storesOneKeyPerNameAndResets();
    void anOrdinaryKeyStoredBeforeIsNotTaken_data();
    void anOrdinaryKeyStoredBeforeIsNotTaken();
    void aShortcutThatCannotBeStoredIsLogged();
    void keyPressActsOnRelease_data();
    void keyPressActsOnRelease();
    void releaseWithoutModifiersStillCounts();
    void changedShortcutMovesTheGrab();
    void combinationHeldByAnotherProgramIsReported();
    void withoutX11SaysSoOnce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    QStringList m_log;
    vectorvault::LogSink m_previousSink;
};

void TestGlobalShortcuts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    m_log.clear();
    m_previousSink = vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void TestGlobalShortcuts::cleanup()
{
    vectorvault::setLogSink(m_previousSink);
    m_settings.reset();
    m_dir.reset();
}

void TestGlobalShortcuts::defaultsDisplayTextAndKeyEquivalent_data()
{
    QTest::addColumn<ShortcutName>("name");
    QTest::addColumn<QString>("displayText");
    QTest::addColumn<QKeySequence>("keyEquivalent");
    QTest::addRow("cleanText") << ShortcutName::cleanText << "Super+Alt+T"
                               << QKeySequence(Qt::META | Qt::ALT | Qt::Key_T);
    QTest::addRow("memorize") << ShortcutName::memorize << "Super+Alt+M"
                              << QKeySequence(Qt::META | Qt::ALT | Qt::Key_M);
    QTest::addRow("recall") << ShortcutName::recall << "Super+Alt+R" << QKeySequence(Qt::META | Qt::ALT | Qt::Key_R);
    QTest::addRow("dictate") << ShortcutName::dictate << "Super+Alt+D" << QKeySequence(Qt::META | Qt::ALT | Qt::Key_D);
    QTest::addRow("screenshot") << ShortcutName::screenshot << "Super+Alt+S"
                                << QKeySequence(Qt::META | Qt::ALT | Qt::Key_S);
}

void TestGlobalShortcuts::defaultsDisplayTextAndKeyEquivalent()
{
    QFETCH(ShortcutName, name);
    QFETCH(QString, displayText);
    QFETCH(QKeySequence, keyEquivalent);
    NullGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    QCOMPARE(shortcuts.displayText(name), displayText);
    QCOMPARE(shortcuts.keyEquivalent(name), keyEquivalent);
}

void TestGlobalShortcuts::storesOneKeyPerNameAndResets()
{
    NullGlobalShortcutBackend backend;
    {
        GlobalShortcuts shortcuts(backend, *m_settings);
        QSignalSpy changed(&shortcuts, &GlobalShortcuts::shortcutChanged);
        shortcuts.setShortcut(ShortcutName::recall, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F13));
        shortcuts.setShortcut(ShortcutName::dictate, QKeySequence());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m_settings->value(QStringLiteral("shortcuts/recall")).toString(), QStringLiteral("Ctrl+Shift+F13"));
    }
    GlobalShortcuts reloaded(backend, *m_settings);
    QCOMPARE(reloaded.displayText(ShortcutName::recall), QStringLiteral("Ctrl+Shift+F13"));
    QVERIFY(reloaded.shortcut(ShortcutName::dictate).isEmpty());
    QVERIFY(reloaded.displayText(ShortcutName::dictate).isEmpty());
    QVERIFY(reloaded.keyEquivalent(ShortcutName::dictate).isEmpty());

    reloaded.reset(ShortcutName::recall);
    reloaded.reset(ShortcutName::dictate);
    QVERIFY(!m_settings->contains(QStringLiteral("shortcuts/recall")));
    QCOMPARE(reloaded.displayText(ShortcutName::recall), QStringLiteral("Super+Alt+R"));
    QCOMPARE(reloaded.displayText(ShortcutName::dictate), QStringLiteral("Super+Alt+D"));
}

void TestGlobalShortcuts::anOrdinaryKeyStoredBeforeIsNotTaken_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QKeySequence>("taken");
    const QKeySequence defaultCombination(Qt::META | Qt::ALT | Qt::Key_T);
    QTest::addRow("Ctrl+A") << "Ctrl+A" << defaultCombination;
    QTest::addRow("Shift+Q") << "Shift+Q" << defaultCombination;
    QTest::addRow("Alt+F4") << "Alt+F4" << defaultCombination;
    QTest::addRow("F5") << "F5" << defaultCombination;
    QTest::addRow("left to the desktop") << "Ctrl+Alt+Y" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y);
}

// An older build stored any key it was given; such a key would be taken from every application at each start.
void TestGlobalShortcuts::anOrdinaryKeyStoredBeforeIsNotTaken()
{
    QFETCH(QString, stored);
    QFETCH(QKeySequence, taken);
    m_settings->setValue(QStringLiteral("shortcuts/cleanText"), stored);
    NullGlobalShortcutBackend backend;
    const GlobalShortcuts shortcuts(backend, *m_settings);
    QCOMPARE(shortcuts.shortcut(ShortcutName::cleanText), taken);
    QCOMPARE(shortcuts.displayText(ShortcutName::cleanText), GlobalShortcuts::displayText(taken));
}

// The new combination holds until the program ends and is lost then: the log says so.
void TestGlobalShortcuts::aShortcutThatCannotBeStoredIsLogged()
{
    const QString path = m_dir->filePath(QStringLiteral("a folder.ini"));
    QVERIFY(QDir().mkpath(path));
    QSettings settings(path, QSettings::IniFormat);
    NullGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, settings);
    shortcuts.setShortcut(ShortcutName::recall, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    const QStringList failed = m_log.filter(QStringLiteral("could not be written"));
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().contains(path) && failed.first().contains(QStringLiteral("shortcuts/recall")),
             qPrintable(failed.first()));
}

void TestGlobalShortcuts::keyPressActsOnRelease_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lockKey");
    QTest::addColumn<ShortcutName>("expected");
    QTest::addRow("clean text") << "super+alt+t" << QString() << ShortcutName::cleanText;
    QTest::addRow("memorize") << "super+alt+m" << QString() << ShortcutName::memorize;
    QTest::addRow("recall") << "super+alt+r" << QString() << ShortcutName::recall;
    QTest::addRow("dictate") << "super+alt+d" << QString() << ShortcutName::dictate;
    QTest::addRow("screenshot") << "super+alt+s" << QString() << ShortcutName::screenshot;
    QTest::addRow("with Caps Lock on") << "super+alt+t"
                                       << "Caps_Lock" << ShortcutName::cleanText;
    QTest::addRow("with Num Lock on") << "super+alt+t"
                                      << "Num_Lock" << ShortcutName::cleanText;
}

void TestGlobalShortcuts::keyPressActsOnRelease()
{
    QFETCH(QString, keys);
    QFETCH(QString, lockKey);
    QFETCH(ShortcutName, expected);
    XcbGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    shortcuts.start();
    QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);

    if (!lockKey.isEmpty()) {
        xdotool({QStringLiteral("key"), lockKey});
    }
    xdotool({QStringLiteral("key"), keys});
    if (!lockKey.isEmpty()) {
        xdotool({QStringLiteral("key"), lockKey});
    }

    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, keyTimeoutMs);
    QCOMPARE(activated.constFirst().constFirst().value<ShortcutName>(), expected);
    QCOMPARE(activationsBeforeAMarker(activated, expected), QList{expected}); // once only
}

void TestGlobalShortcuts::releaseWithoutModifiersStillCounts()
{
    XcbGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    shortcuts.start();
    QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);

    xdotool({QStringLiteral("keydown"), QStringLiteral("super+alt+t")});
    QTest::qWait(100);
    QCOMPARE(activated.size(), 0); // not on the press
    xdotool({QStringLiteral("keyup"), QStringLiteral("super+alt")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("t")});

    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, keyTimeoutMs);
    QCOMPARE(activated.constFirst().constFirst().value<ShortcutName>(), ShortcutName::cleanText);
}

void TestGlobalShortcuts::changedShortcutMovesTheGrab()
{
    XcbGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    shortcuts.start();
    QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);

    shortcuts.setShortcut(ShortcutName::cleanText, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+t")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+y")});
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, keyTimeoutMs);
    QCOMPARE(activated.constFirst().constFirst().value<ShortcutName>(), ShortcutName::cleanText);

    shortcuts.reset(ShortcutName::cleanText);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+y")});
    xdotool({QStringLiteral("key"), QStringLiteral("super+alt+t")});
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 2, keyTimeoutMs);
    QCOMPARE(activationsBeforeAMarker(activated, ShortcutName::cleanText),
             (QList{ShortcutName::cleanText, ShortcutName::cleanText}));
}

void TestGlobalShortcuts::combinationHeldByAnotherProgramIsReported()
{
    OtherProgramsGrab other(0x006d); // XK_m
    XcbGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    QSignalSpy takenChanged(&shortcuts, &GlobalShortcuts::takenChanged);
    shortcuts.start();

    QVERIFY(shortcuts.isTaken(ShortcutName::memorize));
    QVERIFY(!shortcuts.isTaken(ShortcutName::cleanText));
    QCOMPARE(takenChanged.size(), 1);
    QVERIFY(
        m_log.contains(QStringLiteral("SHORTCUT> shortcut taken: memorize (Super+Alt+M) is held by another program")));

    // Moving it to a free combination clears the conflict.
    shortcuts.setShortcut(ShortcutName::memorize, QKeySequence(Qt::META | Qt::ALT | Qt::Key_N));
    QVERIFY(!shortcuts.isTaken(ShortcutName::memorize));
    QCOMPARE(takenChanged.size(), 2);
}

void TestGlobalShortcuts::withoutX11SaysSoOnce()
{
    NullGlobalShortcutBackend backend;
    GlobalShortcuts shortcuts(backend, *m_settings);
    shortcuts.start();
    shortcuts.start();
    shortcuts.setShortcut(ShortcutName::cleanText, QKeySequence(Qt::META | Qt::Key_K));

    QVERIFY(!shortcuts.isAvailable());
    QCOMPARE(m_log.filter(QStringLiteral("X11")).size(), 1);
    QCOMPARE(m_log.size(), 1);
}

QTEST_MAIN(TestGlobalShortcuts)
#include "tst_global_shortcuts.moc"
