#pragma once

#include <QStringView>

namespace quillwork {

// Whether a recognised text holds a word: a run of at least two letters of any script (accents and other marks
// on a letter keep the run going). What a recogniser reads off icons, rules and noise, stray symbols, digits and
// single letters, is no text worth keeping.
bool holdsWordOfLetters(QStringView text);

} // namespace quillwork
