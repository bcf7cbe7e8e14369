#include "services/text/TextUtilities.h"

namespace quillwork {

QString trimTrailingWhitespace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.first(end);
}

} // namespace quillwork
