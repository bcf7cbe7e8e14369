#include "manager/ui/ManagerFeature.h"

namespace quillwork {

ManagerFeature::ManagerFeature(ManagerPanes panes, ManagerView::ScreenEvent screen)
    : m_panes(std::move(panes))
    , m_screen(std::move(screen))
{}

ManagerFeature::ContentFactory ManagerFeature::managerView() const
{
    return [panes = m_panes, screen = m_screen] { return new ManagerView(panes, screen); };
}

} // namespace quillwork
