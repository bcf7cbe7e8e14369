#pragma once

#include "manager/ui/ManagerView.h"

namespace quillwork {

// The manager window as the program wires it: its content ("manager-window") over the panes the memory and
// dictation features make.
class ManagerFeature final {
public:
    using ContentFactory = std::function<QWidget*()>;

    ManagerFeature(ManagerPanes panes, ManagerView::ScreenEvent screen);
    ManagerFeature(const ManagerFeature&) = delete;
    ManagerFeature& operator=(const ManagerFeature&) = delete;

    // A new ManagerView each time.
    ContentFactory managerView() const;

private:
    ManagerPanes m_panes;
    ManagerView::ScreenEvent m_screen;
};

} // namespace quillwork
