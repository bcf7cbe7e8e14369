#pragma once

#include "app/AppSettings.h"
#include "app/GlobalShortcuts.h"
#include "app/LaunchAtLogin.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "services/version/VersionChecker.h"
#include "settings/SettingsEnvironment.h"
#include "tests/support/FakeAccessibilityTrust.h"
#include "tests/support/FakeShortcutBackend.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "tests/support/TemporarySettings.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace quillwork::testing {

// Everything the settings window takes from its host, over a temporary settings store and config folder.
class SettingsFixture final {
public:
    // `globalShortcuts` false: a desktop without X11.
    explicit SettingsFixture(bool globalShortcuts = true);
    SettingsFixture(const SettingsFixture&) = delete;
    SettingsFixture& operator=(const SettingsFixture&) = delete;

    SettingsEnvironment environment();

    QString iniFilePath() const { return m_settings.iniFilePath(); }
    // Whether the settings file holds the key, written by anyone.
    bool stored(const QString& key) const;

    TemporarySettings m_settings;
    QTemporaryDir m_config;
    AppSettings appSettings;
    QSettings shortcutSettings;
    FakeShortcutBackend shortcutBackend;
    GlobalShortcuts shortcuts;
    FakeAccessibilityTrust accessibilityTrust;
    RecordingNotificationCenter notificationCenter;
    UserNotificationSender notifications;
    QNetworkAccessManager network;
    VersionChecker versionChecker;
    LaunchAtLogin launchAtLogin;
    // A server that never answers, unless a test says otherwise.
    OllamaConnectionTest::Backend ollama{[](const QUrl&) {
                                             return QtFuture::makeReadyFuture(
                                                 std::optional<QString>(QStringLiteral("Connection refused")));
                                         },
                                         [] { return QtFuture::makeReadyFuture(std::optional<QStringList>()); },
                                         [](const QString&, QObject*, const OllamaConnectionTest::Backend::OnUpdate&) {
                                             return std::function<void()>();
                                         }};
    // The memory, when a test gives one.
    std::unique_ptr<SimilarityIndexController> memory;
    // What the wipe confirmation answers.
    bool wipeAnswer = true;
    QStringList screens;
};

} // namespace quillwork::testing
