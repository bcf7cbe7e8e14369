#include "tests/support/LateSelectionLineEdit.h"

namespace quillwork::testing {

LateSelectionLineEdit::LateSelectionLineEdit(const QString& text, int lateMs, int answerDelayMs, QWidget* parent)
    : QLineEdit(text, parent)
    , m_lateMs(lateMs)
    , m_answerDelayMs(answerDelayMs)
{}

} // namespace quillwork::testing
