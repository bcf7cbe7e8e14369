#include "app/ui/Scenes.h"

#include "app/QuillworkApp.h"
#include "services/AnalyticsClient.h"

#include <algorithm>

namespace quillwork {

namespace {

constexpr int settingsWidth = 470;

} // namespace

void registerScenes(WindowRegistry& registry, const SceneViews& views, QuillworkApp& app, AnalyticsClient& analytics)
{
    using Sizing = WindowRegistry::Sizing;
    registry.addWindow(QStringLiteral("qa-window"), QObject::tr("Q&A prompt"), Sizing::AtLeastContent, views.qa);
    registry.addWindow(QStringLiteral("manager-window"), QObject::tr("Manage your Quillwork"), Sizing::AtLeastContent,
                       views.manager);
    registry.addWindow(QStringLiteral("content-window"), QObject::tr("Add to your Quillwork"), Sizing::FitContent,
                       views.memorize);
    registry.addWindow(QStringLiteral("search-window"), QObject::tr("Query your Quillwork"), Sizing::AtLeastContent,
                       views.recall);
    registry.addWindow(QStringLiteral("voice-window"), QObject::tr("Dictate to Quillwork"), Sizing::AtLeastContent,
                       views.voice);
    registry.addWindow(QStringLiteral("settings-window"), QObject::tr("Settings"), Sizing::FitContent,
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
