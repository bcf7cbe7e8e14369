#include "vectorvault/RequestedVector.h"

namespace vectorvault {

std::optional<Embedding> requestedVector(const QFuture<std::optional<Embedding>>& finished)
{
    QFuture<std::optional<Embedding>> request = finished;
    try {
        request.waitForFinished(); // rethrows the exception it ended with
    } catch (...) {
        return std::nullopt;
    }
    if (request.isCanceled() || request.resultCount() == 0)
        return std::nullopt;
    return request.result();
}

} // namespace vectorvault
