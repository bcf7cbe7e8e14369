#include "settings/SettingsFeature.h"

#include "settings/SettingsView.h"

namespace quillwork {

SettingsFeature::SettingsFeature(SettingsEnvironment environment)
    : m_environment(std::move(environment))
{}

SettingsFeature::ContentFactory SettingsFeature::settingsView() const
{
    return [this] { return new SettingsView(m_environment); };
}

} // namespace quillwork
