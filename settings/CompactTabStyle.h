#pragma once

#include <QProxyStyle>

namespace quillwork {

// The desktop's style with less room around each tab title, so that the settings window's six tabs with their
// symbols fit across its narrow width.
class CompactTabStyle final : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactTabStyle)

public:
    // Follows the application's style; owned by `owner`.
    explicit CompactTabStyle(QObject* owner);

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace quillwork
