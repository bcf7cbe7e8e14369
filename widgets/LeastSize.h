#pragma once

#include <QSize>
#include <QWidget>

namespace quillwork {

// The least size of a view that also holds all its layout needs: `least`, grown to the layout's own minimum. A view
// returns it from minimumSizeHint() instead of calling setMinimumSize(), which would override the layout's minimum
// and let the window cut the view's controls where fonts are larger (144 dpi) or the contents grow after showing.
inline QSize leastSize(const QWidget& view, const QSize& least)
{
    return view.QWidget::minimumSizeHint().expandedTo(least);
}

} // namespace quillwork
