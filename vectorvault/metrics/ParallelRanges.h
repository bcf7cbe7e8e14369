#pragma once

#include <QtGlobal>

#include <functional>

namespace vectorvault {

// Runs `work` over consecutive ranges that cover [0, count) on the global thread pool, the calling thread taking part,
// and returns when all are done. Counts below `smallestShare` per thread run on the calling thread alone. When ranges
// throw, the exception of the earliest range is rethrown, so the error reported does not depend on timing.
void forEachRange(qsizetype count, qsizetype smallestShare,
                  const std::function<void(qsizetype first, qsizetype last)>& work);

} // namespace vectorvault
