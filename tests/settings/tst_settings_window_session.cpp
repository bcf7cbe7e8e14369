// The settings window on the test desktop, through the real tray, window registry and chat service: a new user
// opens it from the tray, where it says what to set up first, enters an OpenAI token, points the Ollama tab at a
// server (the fake back-end) that is down, sees why, starts it and sees the connection test pass with the server's
// model; launch at login writes and removes the autostart entry.
#include "app/AppSettings.h"
#include "app/TokenStore.h"
#include "base/SettingsLocation.h"
#include "settings/GeneralSettingsView.h"
#include "settings/LinesTextEdit.h"
#include "settings/OllamaSettingsView.h"
#include "settings/SettingsView.h"
#include "settings/StatusLight.h"
#include "settings/TokensSettingsView.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/StandInViews.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/WiredProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;
using namespace std::chrono_literals;

class TestSettingsWindowSession final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewUserConfiguresTheBackEndsFromTheSettingsWindow();
};

void TestSettingsWindowSession::aNewUserConfiguresTheBackEndsFromTheSettingsWindow()
{
    testing::TemporarySettings settingsStore;
    const QString config = settingsStore.configFolder();
    // The server's port, free until the server starts below.
    quint16 port = 0;
    {
        testing::FakeBackendServer probe;
        QVERIFY(probe.listen());
        port = probe.port();
    }
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    testing::FakeBackendServer server;
    server.setOllamaModels({QStringLiteral("llama2:latest")});
    server.setChatPieces({QStringLiteral("test "), QStringLiteral("successful")});

    // The program as the composition root wires it, with the fake back-end's address and the settings window's real
    // content; its launch-at-login entry is the program's own, in the test's config folder.
    testing::RecordingNotificationCenter notificationCenter;
    QTemporaryDir memoryFolder;
    testing::WiredProgram wired({.endpoints = {QUrl(address), QUrl(address), 10s},
                                 .memoryFolder = memoryFolder.path(),
                                 .recordingsFolder = memoryFolder.filePath(QStringLiteral("recordings")),
                                 .notificationCenter = &notificationCenter,
                                 .launchAtLoginEntry = QStringLiteral("io.quillwork.Quillwork"),
                                 .views = [](const SceneViews& real) {
                                     SceneViews views = testing::standInViews();
                                     views.settings = real.settings;
                                     return views;
                                 }});
    QuillworkProgram& program = wired.program;
    program.start();
    QTRY_VERIFY(program.tray().systemTrayIcon().isVisible());

    // Settings... from the tray's menu.
    QMenu& menu = *program.tray().menu();
    program.tray().popUpMenu();
    QTRY_VERIFY(menu.isVisible());
    const QList<QAction*> actions = menu.actions();
    const auto settingsItem = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->text() == QStringLiteral("Settings...");
    });
    QVERIFY(settingsItem != actions.end());
    menu.setActiveAction(*settingsItem);
    QTest::keyClick(&menu, Qt::Key_Return);
    QTRY_VERIFY(program.windows().window(QStringLiteral("settings-window")));
    QWidget* window = program.windows().window(QStringLiteral("settings-window"));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* view = window->findChild<SettingsView*>();
    QVERIFY(view);
    // No chat back-end yet: the window opens where one is set up and says how.
    QCOMPARE(view->tabs()->currentWidget(), view->tokensTab());
    QCOMPARE(view->setupHintShown(),
             std::optional<QString>(QStringLiteral("Quillwork needs a chat back-end: enter an OpenAI or Google Gemini "
                                                   "API token below, or set up an Ollama server on the Ollama tab.")));

    // Tokens: the token goes to the keyring's stand-in, not to the settings file; the warning goes away.
    QVERIFY(view->tokensTab()->warningShown());
    view->tokensTab()->openAIField()->setFocus();
    QTest::keyClicks(view->tokensTab()->openAIField(), QStringLiteral("sk-e2e"));
    QCOMPARE(AppSettings().openAIToken(), QStringLiteral("sk-e2e"));
    QVERIFY(view->tokensTab()->openAIEnabledShown());
    QVERIFY(!view->tokensTab()->warningShown());
    QCOMPARE(view->setupHintShown(), std::nullopt);
    QVERIFY(!QSettings(settingsFilePath(), QSettings::IniFormat).contains(QStringLiteral("openAIToken")));

    // Ollama: the server's address, typed while the server is down; the typed address is tested once typing rests,
    // and the tab says where it looked and why nothing answered.
    OllamaSettingsView* ollama = view->ollamaTab();
    view->tabs()->setCurrentWidget(ollama);
    ollama->urlField()->setFocus();
    ollama->urlField()->selectAll();
    QTest::keyClicks(ollama->urlField(), address);
    QTRY_COMPARE_WITH_TIMEOUT(ollama->reachabilityLight()->text(),
                              QStringLiteral("Not reachable at %1: the server refused the connection").arg(address),
                              10000);
    QCOMPARE(ollama->testLight()->text(), QStringLiteral("Not tested."));

    // The server starts; switched on and tested again, it offers its model, which is taken as none was chosen.
    QVERIFY(server.listen(port));
    ollama->enableToggle()->click();
    ollama->testChatButton()->click();
    QTRY_COMPARE(ollama->reachabilityLight()->text(), QStringLiteral("Ollama connected!"));
    QTRY_COMPARE(ollama->modelPicker()->itemText(0), QStringLiteral("llama2:latest"));
    QTRY_COMPARE(AppSettings().ollamaModel(), QStringLiteral("llama2:latest"));
    QTRY_COMPARE_WITH_TIMEOUT(ollama->testLight()->text(), QStringLiteral("Ollama tested!"), 10000);
    ollama->modelPicker()->setFocus();
    QTest::keyClick(ollama->modelPicker(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(AppSettings().ollamaModel(), QStringLiteral("llama2:latest"));
    QVERIFY(AppSettings().ollamaEnabled());

    ollama->testChatButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(ollama->testLight()->text(), QStringLiteral("Ollama tested!"), 10000);
    QTRY_COMPARE(ollama->transcript()->toPlainText(), QStringLiteral("Testing llama2:latest chat at ") + address +
                                                          QStringLiteral("...\nOutput: test successful"));
    const QList<testing::RecordedRequest> chats = server.requestsTo("/api/chat");
    QVERIFY(!chats.isEmpty());
    const QJsonObject body = QJsonDocument::fromJson(chats.last().body).object();
    QCOMPARE(body.value(QStringLiteral("model")).toString(), QStringLiteral("llama2:latest"));
    QVERIFY(chats.last().body.contains("Repeat this text: test successful "));

    // Launch at login: the autostart entry comes and goes with the toggle.
    view->tabs()->setCurrentWidget(view->generalTab());
    view->generalTab()->launchAtLoginToggle()->click();
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/autostart/io.quillwork.Quillwork.desktop")));
    view->generalTab()->launchAtLoginToggle()->click();
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/autostart/io.quillwork.Quillwork.desktop")));

    window->close();
}

QTEST_MAIN(TestSettingsWindowSession)
#include "tst_settings_window_session.moc"
