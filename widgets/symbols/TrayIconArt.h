#pragma once

#include <QIcon>

namespace quillwork {

// The tray's two symbols, drawn here so that they look the same on every desktop theme: a wand with stars while
// idle, sparkles while an action runs.
QIcon idleTrayIcon();
QIcon busyTrayIcon();

} // namespace quillwork
