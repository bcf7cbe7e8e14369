// Every window of the program, built as the composition root builds it and opened through the window registry on
// the test desktop, read through Qt's accessibility interfaces (what the accessibility bus hands a screen reader) and
// driven by the Tab key alone: no control without a name, no icon button without a tooltip, every control reached
// and no field that keeps the focus. Read from the accessibility bus by another process, each window, tab and card
// says what it is.
#include "app/AppSettings.h"
#include "base/WindowId.h"
#include "manager/ui/ManagerView.h"
#include "memory/ui/ItemListView.h"
#include "services/platform/NullNotificationCenter.h"
#include "settings/SettingsView.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/WiredProgram.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/InfoView.h"
#include "widgets/NoChatModelNotice.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// The roles a user acts on or reads a value from: each needs a name of its own.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// The name a screen reader speaks for the control. A combo box's own "name" on Linux is its value; the reader names
// it by its label, so only an accessible name or a label relation counts there.
QString spokenName(QAccessibleInterface* control)
{
    if (control->role() != QAccessible::ComboBox) {
        return control->text(QAccessible::Name).trimmed();
    }
    if (const auto* widget = qobject_cast<const QWidget*>(control->object());
        widget && !widget->accessibleName().isEmpty()) {
        return widget->accessibleName();
    }
    for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (const QString text = label->text(QAccessible::Name).trimmed(); !text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QString describe(QAccessibleInterface* node)
{
    const QObject* object = node->object();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::number(node->role(), 16),
             object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"),
             object ? object->objectName() : QString());
}

// Every shown control under `node` that has no name, or is a button of an icon alone without a tooltip.
void collectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& faults, int depth = 0)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 40) {
        return;
    }
    const QString here = path + QStringLiteral(" / ") + describe(node);
    if (isControl(node->role()) && spokenName(node).isEmpty()) {
        faults.append(QStringLiteral("no name: ") + here);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(node->object());
        button && button->text().isEmpty() && button->toolTip().isEmpty()) {
        faults.append(QStringLiteral("icon button without a tooltip: ") + here);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collectUnnamed(node->child(i), here, faults, depth + 1);
    }
}

QStringList unnamedControls(QWidget* root)
{
    QStringList faults;
    collectUnnamed(QAccessible::queryAccessibleInterface(root), root->objectName(), faults);
    return faults;
}

// The widgets the Tab key should reach in the window: shown, enabled, taking the focus by Tab themselves.
QSet<QWidget*> tabStops(QWidget* window)
{
    QSet<QWidget*> stops;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && widget->window() == window) {
            stops.insert(widget);
        }
    }
    return stops;
}

QString names(const QSet<QWidget*>& widgets)
{
    QStringList list;
    for (const QWidget* widget : widgets) {
        list.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
    list.sort();
    return list.join(QStringLiteral(", "));
}

} // namespace

class tst_AccessibleWindows final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    // The program as the composition root wires it, every window with its real content, with the fake back-end's
    // addresses.
    struct Program : testing::WiredProgram {
        explicit Program(tst_AccessibleWindows& test)
            : WiredProgram({.endpoints = test.backendEndpoints(10s),
                            .memoryFolder = test.m_data->path(),
                            .recordingsFolder = test.m_data->filePath(QStringLiteral("rec")),
                            .notificationCenter = &test.m_center})
        {
            program.start();
            memory.loadAtLaunch();
        }

        // The window once it has the keyboard, as after the user opened it.
        QWidget* open(const QString& id)
        {
            program.windows().openWindow(id);
            QWidget* window = program.windows().window(id);
            if (!window || !QTest::qWaitForWindowExposed(window)) {
                return nullptr;
            }
            window->activateWindow();
            [window] { QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 30000); }();
            return window->isActiveWindow() ? window : nullptr;
        }
    };

    // Presses Tab from the window's focus: every stop reached, the focus never kept. A text with links takes a
    // press per link before the focus moves on.
    static void tabThrough(QWidget* window)
    {
        const QSet<QWidget*> expected = tabStops(window);
        QVERIFY2(!expected.isEmpty(), qPrintable(window->objectName()));
        QWidget* start = QApplication::focusWidget();
        if (!start || start->window() != window) {
            (*expected.begin())->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(QApplication::focusWidget());
            start = QApplication::focusWidget();
        }
        constexpr int mostLinksInOneText = 4;
        QSet<QWidget*> reached{start};
        int kept = 0;
        for (qsizetype press = 0; press <= (expected.size() + 1) * 2 && reached != (reached | expected); ++press) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QWidget* after = QApplication::focusWidget();
            QVERIFY2(after && after->window() == window,
                     qPrintable(QStringLiteral("Tab left the window from %1").arg(names({before}))));
            kept = after == before ? kept + 1 : 0;
            QVERIFY2(kept <= mostLinksInOneText, qPrintable(QStringLiteral("Tab stays in %1").arg(names({before}))));
            reached.insert(after);
        }
        const QSet<QWidget*> missed = expected - reached;
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached by Tab: ") + names(missed)));
    }

    static void expectNamed(QWidget* root)
    {
        const QStringList faults = unnamedControls(root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The window as the user meets it, then with its fields typed in: that enables the buttons that act on them and
    // shows the fields' clear buttons.
    static void expectNamedAndReachable(QWidget* window)
    {
        expectNamed(window);
        if (QTest::currentTestFailed()) {
            return;
        }
        tabThrough(window);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (field->isVisible() && !field->isReadOnly() && field->echoMode() == QLineEdit::Normal) {
                field->setText(QStringLiteral("Paris"));
            }
        }
        for (QPlainTextEdit* field : window->findChildren<QPlainTextEdit*>()) {
            if (field->isVisible() && !field->isReadOnly()) {
                field->setPlainText(QStringLiteral("Paris"));
            }
        }
        expectNamed(window);
        if (!QTest::currentTestFailed()) {
            tabThrough(window);
        }
    }

    // The probe's lines (role, name, description, "selected", actions) for this program's shown windows; with an
    // action, the probe then does it on the first list item that offers it.
    static QStringList readFromBus(const QString& action = {})
    {
        QProcess probe;
        QStringList arguments{QString::number(QCoreApplication::applicationPid())};
        if (!action.isEmpty()) {
            arguments.append(action);
        }
        probe.start(QStringLiteral(ACCESSIBLE_NAMES_PROBE), arguments);
        // The probe's questions are answered by this event loop while the test waits.
        [&probe] { QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 120000); }();
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        [&probe, &output] { QVERIFY2(probe.exitCode() == 0, qPrintable(output)); }();
        return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A chunk from a page, shown as a card in the manager's list.
    void storeCard()
    {
        QFuture<AddResult> added =
            m_program->memory.memory().add(QStringLiteral("recipes.html\nURL CONTENT:\nCafé au lait."),
                                           QStringLiteral("https://example.org/recipes"), QStringLiteral("user"));
        QTRY_VERIFY_WITH_TIMEOUT(added.isFinished(), 60000);
        QCOMPARE(added.result().stored, 1);
    }

    QWidget* programWindow(const QString& id) const { return m_program->program.windows().window(id); }

    NullNotificationCenter m_center;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Program> m_program;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        QAccessible::setActive(true);
    }

    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        m_data = std::make_unique<QTemporaryDir>();
        m_program = std::make_unique<Program>(*this);
    }

    void cleanup()
    {
        m_program.reset();
        m_data.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    void everyControlIsNamedAndReachedByTab_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withChatBackEnd");
        for (const char* id :
             {"qa-window", "manager-window", "content-window", "search-window", "voice-window", "settings-window"}) {
            QTest::addRow("%s", id) << QString::fromLatin1(id) << true;
            // Without a chat back-end the windows show their notices and the settings their set-up line.
            QTest::addRow("%s, no chat back-end", id) << QString::fromLatin1(id) << false;
        }
    }
    void everyControlIsNamedAndReachedByTab()
    {
        QFETCH(QString, id);
        QFETCH(bool, withChatBackEnd);
        if (withChatBackEnd) {
            m_program->program.app().appSettings().setOpenAIToken(QStringLiteral("sk-test"));
        }
        QWidget* window = m_program->open(id);
        QVERIFY(window);
        expectNamedAndReachable(window);
        if (withChatBackEnd || QTest::currentTestFailed()) {
            return;
        }
        // Asked without a chat back-end, the question windows answer with a notice or a message box.
        const auto answered = [window] {
            for (const QWidget* box : window->findChildren<QWidget*>()) {
                if ((qobject_cast<const NoChatModelNotice*>(box) || qobject_cast<const InfoView*>(box)) &&
                    box->isVisible()) {
                    return true;
                }
            }
            return false;
        };
        for (const char* button : {"sendButton", "recallButton"}) {
            if (auto* ask = window->findChild<QAbstractButton*>(QLatin1String(button)); ask && ask->isEnabled()) {
                ask->click();
                QTRY_VERIFY2(answered(), button);
            }
        }
        // The settings window may have opened beside it: the user comes back to this one.
        window->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 30000);
        expectNamed(window);
        if (!QTest::currentTestFailed()) {
            tabThrough(window);
        }
    }

    // Each pane of the manager (its list holding a card) and each tab of the settings, as the user brings it up.
    void everyPaneAndTabIsNamedAndReachedByTab()
    {
        QFuture<AddResult> added =
            m_program->memory.memory().add(QStringLiteral("recipes.html\nURL CONTENT:\nCafé au lait."),
                                           QStringLiteral("https://example.org/recipes"), QStringLiteral("user"));
        QTRY_VERIFY_WITH_TIMEOUT(added.isFinished(), 60000);
        QCOMPARE(added.result().stored, 1);

        QWidget* window = m_program->open(QStringLiteral("manager-window"));
        QVERIFY(window);
        auto* manager = window->findChild<ManagerView*>();
        QListWidget* sidebar = manager->sidebar();
        // The sidebar's rows by the arrow keys.
        QWidget* previous = nullptr;
        for (int row = 0; row < sidebar->count(); ++row) {
            if (row > 0) {
                sidebar->setFocus(Qt::TabFocusReason);
                QTest::keyClick(sidebar, Qt::Key_Down);
            }
            QTRY_VERIFY2(manager->paneContent() && manager->paneContent() != previous &&
                             manager->paneContent()->isVisible(),
                         qPrintable(sidebar->item(row)->text()));
            previous = manager->paneContent();
            if (row == 0) {
                QTRY_VERIFY(window->findChild<QListView*>(QStringLiteral("itemList")));
            }
            expectNamedAndReachable(window);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QWidget* settings = m_program->open(QStringLiteral("settings-window"));
        QVERIFY(settings);
        QTabWidget* tabs = settings->findChild<SettingsView*>()->tabs();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            expectNamed(settings);
            tabThrough(settings);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

    // What a screen reader gets from the accessibility bus (read by another process, as a reader does): every shown
    // control of every window has a name, the dictation window's record button too.
    void theAccessibilityBusNamesEveryControl_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("control");
        QTest::newRow("qa") << "qa-window"
                            << "push button\tRecent";
        QTest::newRow("manager") << "manager-window"
                                 << "list\tSections";
        QTest::newRow("content") << "content-window"
                                 << "text\tWeb address to memorize";
        QTest::newRow("search") << "search-window"
                                << "text\tQuestion";
        QTest::newRow("voice") << "voice-window"
                               << "push button\tRecord";
        QTest::newRow("settings") << "settings-window"
                                  << "page tab\tGeneral";
    }
    void theAccessibilityBusNamesEveryControl()
    {
        QFETCH(QString, id);
        QFETCH(QString, control);
        m_program->program.app().appSettings().setOpenAIToken(QStringLiteral("sk-test"));
        QVERIFY(m_program->open(id));
        const QStringList lines = readFromBus();
        QVERIFY(!QTest::currentTestFailed());
        const auto roleAndName = [](const QString& line) { return line.section(QLatin1Char('\t'), 0, 1); };
        QVERIFY2(
            std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return roleAndName(line) == control; }),
            qPrintable(lines.join(QLatin1Char('\n'))));
        for (const QString& line : lines) {
            QVERIFY2(!line.section(QLatin1Char('\t'), 1, 1).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("no name on the bus: ") + line));
        }
    }

    // What a screen reader is told each part is: a window is a window, named by its title; the settings' current
    // tab, and it alone, is selected; a text is read as it is shown, not in the Markdown it was written in; a memory
    // card tells its date and source, and offers what its menu offers.
    void theAccessibilityBusTellsWhatEachPartIs_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("withCard");
        const auto window = [](const char* id, const char* title) {
            QTest::addRow("%s is a window", id)
                << QString::fromLatin1(id) << QString()
                << QStringLiteral("^frame\\t%1\\t").arg(QString::fromUtf8(title)) << 1 << false;
        };
        window("qa-window", "Q&A prompt");
        window("manager-window", "Manage your Quillwork");
        window("content-window", "Add to your Quillwork");
        window("search-window", "Query your Quillwork");
        window("voice-window", "Dictate to Quillwork");
        window("settings-window", "Settings");
        const QString settings = WindowId::settings;
        const QString selectedTab = QStringLiteral("^page tab\\t%1\\t[^\\t]*\\tselected\\t");
        QTest::newRow("first tab selected")
            << settings << QString() << selectedTab.arg(QStringLiteral("General")) << 1 << false;
        QTest::newRow("tokens tab selected")
            << settings << WindowId::tokensSection << selectedTab.arg(QStringLiteral("Tokens")) << 1 << false;
        QTest::newRow("one tab selected")
            << settings << WindowId::tokensSection << selectedTab.arg(QStringLiteral(".*")) << 1 << false;
        QTest::newRow("link read as its text")
            << settings << WindowId::tokensSection << QStringLiteral("^label\\tOpenAI API keys\\t") << 1 << false;
        QTest::newRow("no link read as Markdown")
            << settings << WindowId::tokensSection << QStringLiteral("\\]\\(") << 0 << false;
        QTest::newRow("emphasis read as its text")
            << WindowId::manager << QString() << QStringLiteral("^label\\tExperimental\\t") << 1 << false;
        QTest::newRow("a card's text, date, source and actions")
            << WindowId::manager << QString()
            << QStringLiteral(
                   "^list item\\t[^\\t]*Café au lait\\.\\tStored .+, from https://example\\.org/recipes\\t\\t"
                   "Copy,Open https://example\\.org/recipes,Delete$")
            << 1 << true;
    }
    void theAccessibilityBusTellsWhatEachPartIs()
    {
        QFETCH(QString, id);
        QFETCH(QString, section);
        QFETCH(QString, line);
        QFETCH(int, matches);
        QFETCH(bool, withCard);
        m_program->program.app().appSettings().setOpenAIToken(QStringLiteral("sk-test"));
        if (withCard) {
            storeCard();
        }
        QVERIFY(m_program->open(id));
        if (withCard) {
            QTRY_VERIFY(programWindow(id)->findChild<QListView*>(QStringLiteral("itemList")));
        }
        if (!section.isEmpty()) {
            m_program->program.windows().openWindowAt(id, section);
        }
        const QStringList lines = readFromBus();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(lines.filter(QRegularExpression(line)).size() == matches, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A reader deletes a card by its action, as the card's menu does.
    void aCardIsDeletedByItsActionOnTheBus()
    {
        storeCard();
        QVERIFY(m_program->open(WindowId::manager));
        QTRY_VERIFY(programWindow(WindowId::manager)->findChild<QListView*>(QStringLiteral("itemList")));
        readFromBus(QStringLiteral("Delete"));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(m_program->memory.memory().similarityIndex()->indexItems().isEmpty());
    }

    void theTrayMenuAndTheWipeQuestionAreNamed()
    {
        QMenu* menu = m_program->program.tray().menu();
        QVERIFY(menu);
        menu->popup(QPoint(100, 100));
        QTRY_VERIFY(menu->isVisible());
        expectNamed(menu);
        // A submenu's items are named by their text, as the menu's own.
        for (QAction* action : menu->actions()) {
            if (QMenu* submenu = action->menu()) {
                for (const QAction* item : submenu->actions()) {
                    QVERIFY2(item->isSeparator() || !item->text().trimmed().isEmpty(), qPrintable(action->text()));
                }
            }
        }
        menu->hide();

        QWidget* manager = m_program->open(QStringLiteral("manager-window"));
        QVERIFY(manager);
        ItemListView* list = nullptr;
        QTRY_VERIFY((list = manager->findChild<ItemListView*>()));
        // The question asks about the memory as loaded: before the load ends there is nothing to ask about.
        QTRY_VERIFY(m_program->memory.memory().similarityIndex());
        list->askToWipe();
        QTRY_VERIFY(list->confirmation() && list->confirmation()->isVisible());
        expectNamed(list->confirmation());
        list->confirmation()->reject();
    }
};

int main(int argc, char* argv[])
{
    // The windows are on the accessibility bus whatever the desktop's switch said when the test started.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication application(argc, argv);
    tst_AccessibleWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessible_windows.moc"
