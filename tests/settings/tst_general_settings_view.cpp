#include "settings/AccessibilityRow.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutRows.h"
#include "settings/StatusLight.h"
#include "tests/settings/SettingsFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace quillwork;

class TestGeneralSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortcutRowsWithTheirResetButtons_data()
    {
        QTest::addColumn<ShortcutName>("name");
        QTest::addColumn<QString>("reset");
        QTest::newRow("Clean text") << ShortcutName::cleanText << "Super+Alt+T";
        QTest::newRow("Memorize") << ShortcutName::memorize << "Super+Alt+M";
        QTest::newRow("Dictate") << ShortcutName::dictate << "Super+Alt+D";
        QTest::newRow("Screenshot") << ShortcutName::screenshot << "Super+Alt+S";
        QTest::newRow("Recall") << ShortcutName::recall << "Super+Alt+R";
    }

    void shortcutRowsWithTheirResetButtons()
    {
        QFETCH(ShortcutName, name);
        QFETCH(QString, reset);
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        ShortcutRows* rows = view.shortcutRows();
        // The on-device speech and vision models are always there, so every row shows, tokens or not.
        QCOMPARE(rows->shownRows(),
                 (QList<ShortcutName>{ShortcutName::cleanText, ShortcutName::memorize, ShortcutName::dictate,
                                      ShortcutName::screenshot, ShortcutName::recall}));
        QCOMPARE(rows->resetButton(name)->text(), reset);
        QCOMPARE(rows->recorder(name)->shownText(), reset);

        // A recorded combination is stored at once; the reset button keeps showing the default.
        rows->recorder(name)->setKeySequence(QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
        Q_EMIT rows->recorder(name)->editingFinished();
        QCOMPARE(fixture.shortcuts.shortcut(name), QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
        QCOMPARE(rows->recorder(name)->shownText(), QStringLiteral("Super+Alt+K"));
        QCOMPARE(rows->resetButton(name)->text(), reset);

        rows->resetButton(name)->click();
        QCOMPARE(fixture.shortcuts.displayText(name), reset);
        QCOMPARE(rows->recorder(name)->shownText(), reset);

        // Cleared, then reset again.
        rows->recorder(name)->clear();
        QVERIFY(fixture.shortcuts.shortcut(name).isEmpty());
        QCOMPARE(rows->recorder(name)->shownText(), QString());
        rows->resetButton(name)->click();
        QCOMPARE(rows->recorder(name)->shownText(), reset);
    }

    void recorderTakesOnlyCombinationsLeftToTheDesktop_data()
    {
        QTest::addColumn<QKeyCombination>("pressed");
        QTest::addColumn<QString>("kept"); // empty: the pressed combination is taken
        QTest::addColumn<QString>("said");
        QTest::newRow("Ctrl+A") << (Qt::CTRL | Qt::Key_A) << "Super+Alt+T"
                                << "Ctrl+A was not taken: other applications";
        QTest::newRow("Ctrl+C") << (Qt::CTRL | Qt::Key_C) << "Super+Alt+T"
                                << "Ctrl+C was not taken: other applications";
        QTest::newRow("Shift+Q") << (Qt::SHIFT | Qt::Key_Q) << "Super+Alt+T"
                                 << "Shift+Q was not taken: other applications";
        QTest::newRow("a plain key") << QKeyCombination(Qt::Key_Q) << "Super+Alt+T"
                                     << "Q was not taken: other applications";
        QTest::newRow("Alt+F4") << (Qt::ALT | Qt::Key_F4) << "Super+Alt+T"
                                << "Alt+F4 was not taken: the desktop closes windows";
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << "Super+Alt+T"
                            << "F5 was not taken: other applications and the desktop give F1 to F12 commands";
        QTest::newRow("memorize's") << (Qt::META | Qt::ALT | Qt::Key_M) << "Super+Alt+T"
                                    << "Super+Alt+M was not taken: another of Quillwork's shortcuts has it.";
        QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape) << "Super+Alt+T"
                                << "";
        QTest::newRow("Super+Alt+Y") << (Qt::META | Qt::ALT | Qt::Key_Y) << ""
                                     << "";
        QTest::newRow("Ctrl+Alt+Y") << (Qt::CTRL | Qt::ALT | Qt::Key_Y) << ""
                                    << "";
    }

    void recorderTakesOnlyCombinationsLeftToTheDesktop()
    {
        QFETCH(QKeyCombination, pressed);
        QFETCH(QString, kept);
        QFETCH(QString, said);
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        ShortcutRows* rows = view.shortcutRows();
        ShortcutRecorder* recorder = rows->recorder(ShortcutName::cleanText);
        recorder->setFocus();
        QTRY_VERIFY(recorder->hasFocus());

        // While held, Super is called Super.
        QTest::keyPress(recorder, Qt::Key_Meta, Qt::MetaModifier);
        QCOMPARE(recorder->shownText(), QStringLiteral("Super+"));
        QTest::keyRelease(recorder, Qt::Key_Meta, Qt::MetaModifier);
        QCOMPARE(recorder->shownText(), QStringLiteral("Super+Alt+T"));

        QTest::keyClick(recorder, pressed.key(), pressed.keyboardModifiers());
        // The window closes with the field focused: what was stored stays.
        view.close();
        const QString stored = kept.isEmpty() ? GlobalShortcuts::displayText(QKeySequence(pressed)) : kept;
        QCOMPARE(fixture.shortcuts.displayText(ShortcutName::cleanText), stored);
        fixture.shortcutSettings.sync();
        QCOMPARE(QSettings(fixture.iniFilePath(), QSettings::IniFormat)
                     .value(GlobalShortcuts::settingsKey(ShortcutName::cleanText))
                     .toString(),
                 kept.isEmpty() ? QKeySequence(pressed).toString(QKeySequence::PortableText) : QString());
        QCOMPARE(recorder->shownText(), fixture.shortcuts.displayText(ShortcutName::cleanText));
        // Said on the line under the field and to a screen reader, which reads the field's description.
        QVERIFY2(said.isEmpty() ? recorder->refusal().isEmpty() : recorder->refusal().startsWith(said),
                 qPrintable(recorder->refusal()));
        QCOMPARE(rows->refusalNote(ShortcutName::cleanText)->text(), recorder->refusal());
        QCOMPARE(recorder->findChild<QLineEdit*>()->accessibleDescription(), recorder->refusal());
        QCOMPARE(said.isEmpty(), rows->refusalNote(ShortcutName::cleanText)->isHidden());
    }

    void aCombinationHeldElsewhereIsShown()
    {
        testing::SettingsFixture fixture;
        fixture.shortcutBackend.heldElsewhere.insert(Qt::META | Qt::ALT | Qt::Key_K);
        GeneralSettingsView view(fixture.environment());
        view.show();
        ShortcutRecorder* recorder = view.shortcutRows()->recorder(ShortcutName::memorize);
        recorder->setKeySequence(QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
        Q_EMIT recorder->editingFinished();
        QVERIFY(fixture.shortcuts.isTaken(ShortcutName::memorize));
        const auto notes = view.findChildren<QLabel*>();
        const auto shownNote = std::count_if(notes.begin(), notes.end(), [](const QLabel* label) {
            return label->isVisible() && label->text() == QStringLiteral("Another program holds this combination.");
        });
        QCOMPARE(shownNote, 1);
    }

    void withoutGlobalShortcutsTheTabSaysSo()
    {
        testing::SettingsFixture fixture(false);
        GeneralSettingsView view(fixture.environment());
        QVERIFY(view.shortcutRows()->shownRows().isEmpty());
        QVERIFY(view.shortcutRows()->unavailableNote());
        QVERIFY(view.shortcutRows()->unavailableNote()->text().contains(QStringLiteral("X11")));
    }

    void accessibilityRowFollowsTheDesktop()
    {
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        AccessibilityRow* row = view.accessibilityRow();
        // Opening the tab only looks: switching accessibility on for the session waits for the button.
        QCOMPARE(fixture.accessibilityTrust.requests, 0);
        QCOMPARE(row->light()->text(), QStringLiteral("Grant to enable cleaning selected text."));
        QCOMPARE(row->light()->colour(), SettingsStyle::red());
        QVERIFY(row->enableButton()->isEnabled());

        // Granted elsewhere while the tab is on screen: the row turns green at the next check, a second later.
        view.show();
        QVERIFY(row->isPolling());
        fixture.accessibilityTrust.trusted = true;
        QTRY_COMPARE_WITH_TIMEOUT(row->light()->text(), QStringLiteral("Enabled! You can clean selected text."), 30000);
        QCOMPARE(row->light()->colour(), SettingsStyle::green());
        QVERIFY(!row->enableButton()->isEnabled());

        // Off screen, nothing polls.
        view.hide();
        QVERIFY(!row->isPolling());
    }

    void enableAccessibilityTurnsItOn()
    {
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        view.show();
        AccessibilityRow* row = view.accessibilityRow();
        row->enableButton()->click();
        QCOMPARE(fixture.accessibilityTrust.requests, 1);
        QCOMPARE(row->light()->text(), QStringLiteral("Enabled! You can clean selected text."));
        QVERIFY(!row->enableButton()->isEnabled());
    }

    void withoutAnAccessibilityServiceTheRowSaysSo()
    {
        testing::SettingsFixture fixture;
        fixture.accessibilityTrust.serviceAvailable = false;
        GeneralSettingsView view(fixture.environment());
        view.show();
        AccessibilityRow* row = view.accessibilityRow();
        row->enableButton()->click();
        QCOMPARE(row->light()->text(), QStringLiteral("Grant to enable cleaning selected text."));
        const auto labels = row->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->isVisible() && label->text().contains(QStringLiteral("no accessibility service"));
        }));
    }

    void launchAtLoginWritesAndRemovesTheAutostartEntry()
    {
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        QVERIFY(!view.launchAtLoginToggle()->isChecked());
        view.launchAtLoginToggle()->click();
        QVERIFY(QFileInfo::exists(fixture.launchAtLogin.entryPath()));
        view.launchAtLoginToggle()->click();
        QVERIFY(!QFileInfo::exists(fixture.launchAtLogin.entryPath()));
    }

    void launchAtLoginFailureIsShown()
    {
        testing::SettingsFixture fixture;
        // A file where the autostart folder should be.
        QFile blocker(QFileInfo(fixture.launchAtLogin.entryPath()).absolutePath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        GeneralSettingsView view(fixture.environment());
        view.launchAtLoginToggle()->click();
        QVERIFY(!view.launchAtLoginToggle()->isChecked());
        QVERIFY(!view.launchAtLoginError()->isHidden());
    }

    void togglesWriteTheSettings()
    {
        testing::SettingsFixture fixture;
        GeneralSettingsView view(fixture.environment());
        QVERIFY(view.playSoundsToggle()->isChecked());
        QVERIFY(view.showNotificationsToggle()->isChecked());
        // Showing the defaults writes nothing.
        QVERIFY(!fixture.stored(QStringLiteral("playSounds")));

        view.playSoundsToggle()->click();
        view.showNotificationsToggle()->click();
        AppSettings other;
        QVERIFY(!other.playSounds());
        QVERIFY(!other.showNotifications());
        // Turning notifications off posts nothing.
        QVERIFY(fixture.notificationCenter.shown.isEmpty());
    }

    void enableNotificationsPostsATestNotification()
    {
        testing::SettingsFixture fixture;
        fixture.appSettings.setShowNotifications(false);
        fixture.appSettings.setPlaySounds(false);
        GeneralSettingsView view(fixture.environment());
        QCOMPARE(view.enableNotificationsButton()->text(), QStringLiteral("Enable notifications..."));
        // Posted on every press, with sound, whatever the two settings say.
        view.enableNotificationsButton()->click();
        view.enableNotificationsButton()->click();
        QCOMPARE(fixture.notificationCenter.shown.size(), 2);
        for (const UserNotificationRequest& posted : std::as_const(fixture.notificationCenter.shown)) {
            QCOMPARE(posted.title, QStringLiteral("Quillwork"));
            QCOMPARE(posted.message, QStringLiteral("Notifications enabled."));
            QVERIFY(posted.playsSound);
        }
    }
};

QTEST_MAIN(TestGeneralSettingsView)
#include "tst_general_settings_view.moc"
