#include "vectorvault/index/ItemId.h"

#include <algorithm>

namespace vectorvault {
namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

bool sameItemId(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // ASCII text is already normalised, so two unequal ASCII ids (the application's "chunk_…") stay unequal
    // without the cost of normalising them.
    if (isAscii(a) && isAscii(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace vectorvault
