#pragma once

#include <QLineEdit>

namespace quillwork::testing {

// A line edit whose accessible object (LateSelectionAccessible) reports its selection late, as Firefox does just
// after it started: asked for it the first time, it says nothing is selected, and it says the truth only once
// lateMs have passed since that first ask. With answerDelayMs, that first ask is answered only after so long, as a
// busy browser answers.
class LateSelectionLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    LateSelectionLineEdit(const QString& text, int lateMs, int answerDelayMs = 0, QWidget* parent = nullptr);

    int lateMs() const { return m_lateMs; }
    int answerDelayMs() const { return m_answerDelayMs; }

private:
    int m_lateMs;
    int m_answerDelayMs;
};

} // namespace quillwork::testing
