#include "vectorvault/embeddings/ParallelFor.h"

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace vectorvault {

void parallelFor(QThreadPool* pool, int count, const std::function<void(int)>& task)
{
    if (pool == nullptr || count <= 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    QList<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    // The calling thread takes part, so this finishes even when the pool's threads are all busy.
    QtConcurrent::blockingMap(pool, indices, [&task](int i) { task(i); });
}

} // namespace vectorvault
