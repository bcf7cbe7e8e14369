#pragma once

#include "settings/OllamaConnectionTest.h"

#include <QString>
#include <QUrl>

class QMessageBox;

#include <functional>

namespace quillwork {

class AccessibilityTrust;
class AppSettings;
class GlobalShortcuts;
class LaunchAtLogin;
class SimilarityIndexController;
class UserNotificationSender;
class VersionChecker;

// What the settings window takes from its host: the process-wide objects its tabs read and write.
struct SettingsEnvironment {
    AppSettings& appSettings;
    GlobalShortcuts& shortcuts;
    AccessibilityTrust& accessibilityTrust;
    UserNotificationSender& notifications;
    VersionChecker& versionChecker;
    // The memory controller; without one the tab shows no memory row.
    SimilarityIndexController* memory;
    const LaunchAtLogin& launchAtLogin;
    // The product site of the About tab; empty when the build names none.
    QUrl productSite;
    // The Ollama server, for the Ollama tab's connection test.
    OllamaConnectionTest::Backend ollama;
    // Asks the wipe question before the memory is wiped; true to wipe.
    std::function<bool(QMessageBox& question)> confirmWipe;
    // Records a usage-analytics screen event.
    std::function<void(const QString& title)> screen;
};

} // namespace quillwork
