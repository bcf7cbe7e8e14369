#include "app/ui/Scenes.h"

#include "app/QuillworkApp.h"
#include "base/WindowId.h"
#include "services/AnalyticsClient.h"

#include <algorithm>

namespace quillwork {

namespace {

constexpr int settingsWidth = 470;

} // namespace

void registerScenes(WindowRegistry& registry, const SceneViews& views, QuillworkApp& app, AnalyticsClient& analytics)
{
    using Sizing = WindowRegistry::Sizing;
    registry.addWindow(WindowId::qa, QObject::tr("Q&A prompt"), Sizing::AtLeastContent, views.qa);
    registry.addWindow(WindowId::manager, QObject::tr("Manage your Quillwork"), Sizing::AtLeastContent, views.manager);
    registry.addWindow(WindowId::content, QObject::tr("Add to your Quillwork"), Sizing::FitContent, views.memorize);
    registry.addWindow(WindowId::search, QObject::tr("Query your Quillwork"), Sizing::AtLeastContent, views.recall);
    registry.addWindow(WindowId::voice, QObject::tr("Dictate to Quillwork"), Sizing::AtLeastContent, views.voice);
    registry.addWindow(WindowId::settings, QObject::tr("Settings"), Sizing::FitContent,
                       [settingsView = views.settings, &app, &analytics] {
                           analytics.screen(QStringLiteral("Settings"));
                           QWidget* content = settingsView();
                           // The usual width, or more where the user's font needs it: nothing is cut.
                           content->setFixedWidth(std::max(settingsWidth, content->minimumSizeHint().width()));
                           QObject::connect(&app, &QuillworkApp::urlOpened, content, [&app, content](const QUrl& url) {
                               if (content->isVisible()) {
                                   app.reportOpenedURL(url);
                               }
                           });
                           return content;
                       });
}

} // namespace quillwork
