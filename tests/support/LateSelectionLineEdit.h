#pragma once

#include <QLineEdit>

namespace quillwork::testing {

// A line edit whose accessible object (LateSelectionAccessible) reports its selection late, as Firefox does just
// after it started: asked for it the first time, it says nothing is selected, and it says the truth only once
// lateMs have passed since that first ask.
class LateSelectionLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    LateSelectionLineEdit(const QString& text, int lateMs, QWidget* parent = nullptr);

    int lateMs() const { return m_lateMs; }

private:
    int m_lateMs;
};

} // namespace quillwork::testing
