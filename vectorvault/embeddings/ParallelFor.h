#pragma once

#include <functional>

class QThreadPool;

namespace vectorvault {

// Runs task(0) .. task(count - 1) and returns when all have run: on the pool's threads and the calling thread, or
// on the calling thread alone when there is no pool. The tasks must not depend on each other.
void parallelFor(QThreadPool* pool, int count, const std::function<void(int)>& task);

} // namespace vectorvault
