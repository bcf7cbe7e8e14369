#include "tests/settings/SettingsFixture.h"

#include "base/SettingsLocation.h"

namespace quillwork::testing {

SettingsFixture::SettingsFixture(bool globalShortcuts)
    : shortcutSettings(settingsFilePath(), QSettings::IniFormat)
    , shortcuts(shortcutBackend, shortcutSettings)
    , notifications(notificationCenter)
    , versionChecker(network, QUrl(), QStringLiteral("7"))
    , launchAtLogin(QStringLiteral("io.quillwork.Quillwork.test"), m_config.path() + QStringLiteral("/bin/quillwork"))
{
    shortcutBackend.available = globalShortcuts;
    shortcuts.start();
}

SettingsEnvironment SettingsFixture::environment()
{
    return SettingsEnvironment{appSettings,
                               shortcuts,
                               accessibilityTrust,
                               notifications,
                               versionChecker,
                               memory.get(),
                               launchAtLogin,
                               QUrl(),
                               ollama,
                               [this](QMessageBox&) { return wipeAnswer; },
                               [this](const QString& title) { screens.append(title); }};
}

bool SettingsFixture::stored(const QString& key) const
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).contains(key);
}

} // namespace quillwork::testing
