#pragma once

#include "settings/SettingsEnvironment.h"

#include <QWidget>

#include <functional>

namespace quillwork {

// The settings window as the program wires it: its content ("settings-window") over the process-wide objects its
// tabs read and write.
class SettingsFeature final {
public:
    using ContentFactory = std::function<QWidget*()>;

    explicit SettingsFeature(SettingsEnvironment environment);
    SettingsFeature(const SettingsFeature&) = delete;
    SettingsFeature& operator=(const SettingsFeature&) = delete;

    // A new SettingsView each time.
    ContentFactory settingsView() const;

private:
    SettingsEnvironment m_environment;
};

} // namespace quillwork
