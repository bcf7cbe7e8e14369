#include "vectorvault/metrics/ParallelRanges.h"

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>

namespace vectorvault {
namespace {

struct Range {
    qsizetype first = 0;
    qsizetype last = 0;
    std::exception_ptr error;
};

} // namespace

void forEachRange(qsizetype count, qsizetype smallestShare,
                  const std::function<void(qsizetype first, qsizetype last)>& work)
{
    const qsizetype threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // A few ranges per thread, so that a thread slowed by other work on the machine does not hold up the rest.
    const qsizetype rangeCount = std::min(count / std::max<qsizetype>(1, smallestShare), threads * 4);
    if (rangeCount < 2) {
        work(0, count);
        return;
    }
    QList<Range> ranges;
    for (qsizetype r = 0; r < rangeCount; ++r)
        ranges.append({count * r / rangeCount, count * (r + 1) / rangeCount, {}});
    QtConcurrent::blockingMap(ranges, [&work](Range& range) {
        try {
            work(range.first, range.last);
        } catch (...) {
            range.error = std::current_exception();
        }
    });
    for (const Range& range : ranges)
        if (range.error)
            std::rethrow_exception(range.error);
}

} // namespace vectorvault
