#pragma once

class QLabel;
class QWidget;

namespace quillwork {

// The line a window that memorizes shows beside its progress while it stores: closing the window does not stop the
// storing, and a notification tells how it ended.
QLabel* storingGoesOnNote(QWidget* parent);

} // namespace quillwork
