#pragma once

#include "widgets/InfoLevels.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

namespace quillwork {

// The coloured message box of the windows: the level's icon on the left, an optional title in bold and an
// optional text on the right, on a rounded background of the level's tint. The text takes the colour that reads on
// that background in the current palette, light or dark.
class InfoView final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoView)

public:
    explicit InfoView(std::optional<QString> title, std::optional<QString> text, InfoLevels level,
                      QWidget* parent = nullptr);

    std::optional<QString> title() const { return m_title; }
    std::optional<QString> text() const { return m_text; }
    // For a box made with a text: shows another one in its place.
    void setText(const QString& text);
    InfoLevels level() const { return m_level; }
    // The box's colour on screen: the level's tint laid over the window's background.
    QColor boxColour() const;
    QColor textColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void colourText();

    std::optional<QString> m_title;
    std::optional<QString> m_text;
    InfoLevels m_level;
};

} // namespace quillwork
