#pragma once

#include <QString>

namespace vectorvault {

// Record ids are equal when they are canonically equivalent Unicode texts (equal after normalisation).
bool sameItemId(const QString& a, const QString& b);

} // namespace vectorvault
