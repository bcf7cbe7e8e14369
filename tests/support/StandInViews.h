#pragma once

#include "app/ui/Scenes.h"

#include <QWidget>

namespace quillwork::testing {

// A plain content for every window, for tests that open the program's windows without needing their features; a
// test puts the real view of the window it tries in place of its stand-in.
inline SceneViews standInViews()
{
    const auto standIn = [] {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("standInContent"));
        content->setMinimumSize(360, 160);
        return content;
    };
    return SceneViews{standIn, standIn, standIn, standIn, standIn, standIn};
}

} // namespace quillwork::testing
