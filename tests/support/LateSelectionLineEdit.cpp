#include "tests/support/LateSelectionLineEdit.h"

namespace quillwork::testing {

LateSelectionLineEdit::LateSelectionLineEdit(const QString& text, int lateMs, QWidget* parent)
    : QLineEdit(text, parent)
    , m_lateMs(lateMs)
{}

} // namespace quillwork::testing
