#pragma once

#include "services/platform/AccessibleElement.h"
#include "services/platform/TextSelection.h"
#include "services/platform/linux/PrimarySelectionState.h"

#include <optional>

namespace quillwork {

// Where a selection was found on the desktop: the window that had the focus, what PRIMARY said then, and, when
// the accessibility bus exposed it, the selection in its focused text.
class WindowSelectionElement final : public AccessibleElement {
public:
    WindowSelectionElement(quint32 window, PrimarySelectionState primaryAtRead,
                           std::optional<TextSelection> accessibleSelection)
        : m_window(window)
        , m_primaryAtRead(primaryAtRead)
        , m_accessibleSelection(std::move(accessibleSelection))
    {}

    quint32 window() const { return m_window; }
    const PrimarySelectionState& primaryAtRead() const { return m_primaryAtRead; }
    const std::optional<TextSelection>& accessibleSelection() const { return m_accessibleSelection; }

private:
    quint32 m_window;
    PrimarySelectionState m_primaryAtRead;
    std::optional<TextSelection> m_accessibleSelection;
};

} // namespace quillwork
