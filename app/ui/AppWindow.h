#pragma once

#include <QWidget>

namespace quillwork {

// A top-level window of the application. A plain top-level widget is a "filler" to a screen reader; this one is a
// window (a frame on the accessibility bus), named by its title.
class AppWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppWindow)

public:
    AppWindow();
};

} // namespace quillwork
