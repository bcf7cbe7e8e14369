#pragma once

#include <QString>

// The identifiers by which a window is opened, raised and focused: the window registry knows each window by one,
// and every menu item, shortcut and notice that brings a window up names it by one.
namespace quillwork::WindowId {

inline const QString qa = QStringLiteral("qa-window");
inline const QString manager = QStringLiteral("manager-window");
inline const QString content = QStringLiteral("content-window");
inline const QString search = QStringLiteral("search-window");
inline const QString voice = QStringLiteral("voice-window");
inline const QString settings = QStringLiteral("settings-window");

// The settings window's Tokens tab, where an API token is entered.
inline const QString tokensSection = QStringLiteral("tokens");

} // namespace quillwork::WindowId
