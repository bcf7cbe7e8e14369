#include "qa/ClipboardQuestion.h"

namespace quillwork {
namespace {

bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QString clipboardQuestion(const QString& clipboardText)
{
    qsizetype begin = 0;
    qsizetype end = clipboardText.size();
    while (begin < end && isLineBreak(clipboardText.at(begin))) {
        ++begin;
    }
    while (end > begin && isLineBreak(clipboardText.at(end - 1))) {
        --end;
    }
    return clipboardText.sliced(begin, end - begin);
}

} // namespace quillwork
