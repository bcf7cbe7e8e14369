#pragma once

#include <QFrame>

namespace quillwork {

// A block of the settings window set off from the window by a faint wash: white over a light palette, black over a
// dark one.
class TintedPanel final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TintedPanel)

public:
    explicit TintedPanel(QWidget* parent = nullptr);

    // The wash for the current palette.
    QColor wash() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillwork
