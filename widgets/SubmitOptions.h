#pragma once

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QWidget;

namespace quillwork {

class AppSettings;

// What stands beside a window's submit button: the "…and close" choice, kept in the settings, where the window may
// close itself, and the Ctrl+Return hint. Returns the choice, or null where there is none.
QCheckBox* addSubmitOptions(QBoxLayout& layout, AppSettings& settings, bool allowAutoClose, QWidget* parent);
// Ctrl+Return (and Ctrl+Enter) anywhere in `view` presses `submit` while it is enabled.
void submitOnCtrlReturn(QWidget& view, QAbstractButton& submit);

} // namespace quillwork
