#pragma once

#include <QIcon>

namespace quillwork {

// The application's icon, the quill on its blue square, from the SVG file that is also installed for the desktop's
// icon theme. Every window shows it.
QIcon applicationIcon();

} // namespace quillwork
