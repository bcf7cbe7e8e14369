#pragma once

#include "app/ui/WindowRegistry.h"

namespace quillwork {

class AnalyticsClient;
class QuillworkApp;

// The views the application's windows show, one factory each.
struct SceneViews {
    WindowRegistry::ContentFactory qa;
    WindowRegistry::ContentFactory manager;
    WindowRegistry::ContentFactory memorize;
    WindowRegistry::ContentFactory recall;
    WindowRegistry::ContentFactory voice;
    WindowRegistry::ContentFactory settings;
};

// Registers the six windows ("qa-window", "manager-window", "content-window", "search-window", "voice-window",
// "settings-window") with their titles and sizing. The settings view is wrapped in the settings content: the
// screen event "Settings" each time it is built, at a width of 470, or wider where the user's font needs it; while
// it is shown, a URL handed to the application is reported to analytics, and nothing else is done with it.
void registerScenes(WindowRegistry& registry, const SceneViews& views, QuillworkApp& app, AnalyticsClient& analytics);

} // namespace quillwork
