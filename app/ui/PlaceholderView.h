#pragma once

#include <QWidget>

namespace quillwork {

// What a window shows while the feature behind it is not built yet: says so plainly.
class PlaceholderView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderView)

public:
    explicit PlaceholderView(const QString& missingFeature, QWidget* parent = nullptr);
};

} // namespace quillwork
