// The global shortcuts while one of Quillwork's own windows has the focus, on the test desktop: real key presses
// (xdotool) reach the X11 grabs of the program's shortcut road and open the windows of the window registry, built
// as the composition root builds them. Only a shortcut recorder that has the focus holds them back.
#include "app/AppSettings.h"
#include "services/platform/NullNotificationCenter.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SettingsView.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutRows.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/StandInViews.h"
#include "tests/support/WiredProgram.h"
#include "vectorvault/VectorvaultLog.h"

#include <QApplication>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

void pressKeys(const QString& keys)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

} // namespace

class ShortcutsFromOwnWindowsTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aShortcutActsWhileOurWindowHasTheFocus_data();
    void aShortcutActsWhileOurWindowHasTheFocus();
    void aRecorderWithTheFocusHoldsTheShortcutsBack();

private:
    // The program as the composition root wires it, with the fake back-end's addresses; the windows the shortcuts
    // open and the settings window with its recorders show their real contents.
    struct Program : testing::WiredProgram {
        explicit Program(ShortcutsFromOwnWindowsTest& test)
            : WiredProgram({.endpoints = test.backendEndpoints(10s),
                            .memoryFolder = test.m_data->path(),
                            .recordingsFolder = test.m_data->filePath(QStringLiteral("recordings")),
                            .notificationCenter = &test.m_center,
                            .views = [](const SceneViews& real) {
                                SceneViews views = testing::standInViews();
                                views.memorize = real.memorize;
                                views.recall = real.recall;
                                views.settings = real.settings;
                                return views;
                            }})
        {
            shortcuts.start();
            program.start();
            memory.loadAtLaunch();
        }

        QWidget* open(const QString& id)
        {
            program.windows().openWindow(id);
            QWidget* window = program.windows().window(id);
            return QTest::qWaitForWindowActive(window) ? window : nullptr;
        }
    };

    NullNotificationCenter m_center;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Program> m_program;
};

void ShortcutsFromOwnWindowsTest::initTestCase()
{
    QVERIFY(startBackend());
}

void ShortcutsFromOwnWindowsTest::init()
{
    vectorvault::setLogSink([](const QString&) {});
    beginBackendTest();
    // A usable chat back-end: no window sends the user to the settings on its own.
    AppSettings().setOpenAIToken(QStringLiteral("sk-test"));
    m_data = std::make_unique<QTemporaryDir>();
    m_program = std::make_unique<Program>(*this);
}

void ShortcutsFromOwnWindowsTest::cleanup()
{
    m_program.reset();
    m_data.reset();
    endBackendTest();
    vectorvault::setLogSink({});
}

void ShortcutsFromOwnWindowsTest::aShortcutActsWhileOurWindowHasTheFocus_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opened");
    QTest::newRow("memorize from recall") << "search-window"
                                          << "super+alt+m"
                                          << "content-window";
    QTest::newRow("recall from memorize") << "content-window"
                                          << "super+alt+r"
                                          << "search-window";
    QTest::newRow("memorize from the settings") << "settings-window"
                                                << "super+alt+m"
                                                << "content-window";
}

void ShortcutsFromOwnWindowsTest::aShortcutActsWhileOurWindowHasTheFocus()
{
    QFETCH(QString, focused);
    QFETCH(QString, keys);
    QFETCH(QString, opened);
    QWidget* window = m_program->open(focused);
    QVERIFY(window);
    pressKeys(keys);
    QTRY_VERIFY(m_program->program.windows().window(opened));
    QVERIFY(QTest::qWaitForWindowActive(m_program->program.windows().window(opened)));
}

void ShortcutsFromOwnWindowsTest::aRecorderWithTheFocusHoldsTheShortcutsBack()
{
    QWidget* window = m_program->open(QStringLiteral("settings-window"));
    QVERIFY(window);
    auto* view = window->findChild<SettingsView*>();
    QCOMPARE(view->tabs()->currentWidget(), view->generalTab());
    // Opening the window leaves the recorders alone: the shortcuts act from it.
    QVERIFY(!qobject_cast<ShortcutRecorder*>(QApplication::focusWidget()));

    ShortcutRecorder* recorder = view->generalTab()->findChild<ShortcutRows*>()->recorder(ShortcutName::recall);
    QTest::mouseClick(recorder, Qt::LeftButton);
    QTRY_VERIFY(recorder->hasFocus());
    // A combination pressed now goes to the recorder, which takes it for recall; no window opens.
    pressKeys(QStringLiteral("super+alt+k"));
    QTRY_COMPARE(recorder->shownText(), QStringLiteral("Super+Alt+K"));
    QVERIFY(!m_program->program.windows().window(QStringLiteral("search-window")));

    // Once the recorder has let go of the focus, the new combination acts.
    view->tabs()->setFocus();
    QTRY_VERIFY(!m_program->shortcuts.shortcuts().isSuspended());
    QCOMPARE(m_program->shortcuts.shortcuts().displayText(ShortcutName::recall), QStringLiteral("Super+Alt+K"));
    pressKeys(QStringLiteral("super+alt+k"));
    QTRY_VERIFY(m_program->program.windows().window(QStringLiteral("search-window")));
}

QTEST_MAIN(ShortcutsFromOwnWindowsTest)
#include "tst_shortcuts_from_own_windows.moc"
