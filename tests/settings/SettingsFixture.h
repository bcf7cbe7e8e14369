#pragma once

#include "app/AppSettings.h"
#include "app/GlobalShortcuts.h"
#include "app/LaunchAtLogin.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "services/platform/AccessibilityTrust.h"
#include "services/platform/GlobalShortcutBackend.h"
#include "services/platform/UserNotificationCenterProtocol.h"
#include "services/version/VersionChecker.h"
#include "settings/SettingsEnvironment.h"
#include "tests/support/TemporarySettings.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace quillwork::testing {

// A desktop that grabs every combination, except those another program is said to hold.
class TestShortcutBackend final : public GlobalShortcutBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestShortcutBackend)

public:
    using GlobalShortcutBackend::GlobalShortcutBackend;

    bool available = true;
    QSet<QKeyCombination> heldElsewhere;

    bool isAvailable() const override { return available; }
    GrabResult grab(QKeyCombination combination) override
    {
        return heldElsewhere.contains(combination) ? GrabResult::taken : GrabResult::grabbed;
    }
    void ungrab(QKeyCombination) override {}
};

// The desktop's accessibility switch: off until asked for, unless the desktop has no accessibility service.
class TestAccessibilityTrust final : public AccessibilityTrust {
public:
    bool trusted = false;
    bool serviceAvailable = true;
    int requests = 0;

    bool isTrusted() override { return trusted; }
    bool requestTrust() override
    {
        ++requests;
        trusted = trusted || serviceAvailable;
        return trusted;
    }
};

// Keeps what the settings window posts.
class RecordingNotificationCenter final : public UserNotificationCenterProtocol {
public:
    QList<UserNotificationRequest> added;

    void add(const UserNotificationRequest& request) override { added.append(request); }
    void removeDeliveredNotifications(const QStringList&) override {}
};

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
    TestShortcutBackend shortcutBackend;
    GlobalShortcuts shortcuts;
    TestAccessibilityTrust accessibilityTrust;
    RecordingNotificationCenter notificationCenter;
    UserNotificationSender notifications;
    QNetworkAccessManager network;
    VersionChecker versionChecker;
    LaunchAtLogin launchAtLogin;
    // A server that never answers, unless a test says otherwise.
    OllamaConnectionTest::Backend ollama{[](const QUrl&) { return QtFuture::makeReadyFuture(false); },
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
