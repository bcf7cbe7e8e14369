#include "tests/support/TemporarySettings.h"

#include "app/TokenStore.h"
#include "base/SettingsLocation.h"

#include <QFile>

namespace quillwork::testing {

TemporarySettings::TemporarySettings()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    TokenStore::instance().load(TokenStore::Keyring::Skip);
}

TemporarySettings::~TemporarySettings()
{
    // Later tests of the same process must not see this store's tokens.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path() + QStringLiteral("/gone")));
    TokenStore::instance().load(TokenStore::Keyring::Skip);
}

QString TemporarySettings::iniFilePath() const
{
    return settingsFilePath();
}

QString TemporarySettings::configFolder() const
{
    return m_folder.path() + QStringLiteral("/config");
}

QString TemporarySettings::tokenFilePath() const
{
    return TokenStore::instance().fallbackFilePath();
}

QProcessEnvironment TemporarySettings::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.path() + QStringLiteral("/cache"));
    return environment;
}

} // namespace quillwork::testing
