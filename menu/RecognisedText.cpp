#include "menu/RecognisedText.h"

#include <QChar>
#include <QList>

namespace quillwork {

bool holdsWordOfLetters(QStringView text)
{
    int run = 0;
    for (const uint character : text.toUcs4()) {
        if (QChar::isLetter(character)) {
            if (++run == 2) {
                return true;
            }
        } else if (!(run > 0 && QChar::isMark(character))) {
            run = 0;
        }
    }
    return false;
}

} // namespace quillwork
