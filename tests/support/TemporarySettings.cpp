#include "tests/support/TemporarySettings.h"

#include "app/TokenStore.h"
#include "base/SettingsLocation.h"

#include <QSettings>

namespace quillwork::testing {

TemporarySettings::TemporarySettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path() + QStringLiteral("/config"));
    TokenStore::instance().load(TokenStore::Keyring::Skip);
}

TemporarySettings::~TemporarySettings()
{
    // Later tests of the same process must not see this store's tokens.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path() + QStringLiteral("/gone"));
    TokenStore::instance().load(TokenStore::Keyring::Skip);
}

QString TemporarySettings::iniFilePath() const
{
    return settingsFilePath();
}

QString TemporarySettings::tokenFilePath() const
{
    return TokenStore::instance().fallbackFilePath();
}

QProcessEnvironment TemporarySettings::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.path() + QStringLiteral("/cache"));
    return environment;
}

} // namespace quillwork::testing
