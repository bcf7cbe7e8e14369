#pragma once

#include <QString>

namespace quillwork {

// The question made from a clipboard text: the line breaks at its ends go (a copied line often carries one),
// blanks and tabs stay.
QString clipboardQuestion(const QString& clipboardText);

} // namespace quillwork
