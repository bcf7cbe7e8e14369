#include "menu/ui/MenuFeature.h"

#include "app/ui/TrayIcon.h"
#include "menu/ui/TransformMenuView.h"

namespace quillwork {

MenuFeature::MenuFeature(const MenuServices& services, TrayIcon& tray, QObject* parent)
    : QObject(parent)
    , m_tray(tray)
    , m_transforms(services.app, services.chat, services.clipboard, services.beep)
    , m_screenCapture(services.app, services.screenshots, services.recognizer, services.memory, services.beep)
{
    auto menu = std::make_unique<TransformMenuView>(services.app, m_transforms, m_screenCapture, services.memory,
                                                    services.versionChecker, services.shortcuts, services.analytics,
                                                    services.quit);
    m_menu = menu.get();
    tray.setMenu(std::move(menu));
}

MenuFeature::~MenuFeature()
{
    m_tray.setMenu(nullptr);
}

} // namespace quillwork
