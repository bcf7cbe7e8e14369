#pragma once

#include "vectorvault/Embedding.h"

#include <QFuture>

#include <optional>

namespace vectorvault {

// The vector of a finished request to a provider; none when the request failed in any way: no vector, an exception
// (an encoder out of memory), a cancellation, or no result at all. A provider should only ever give the first, but
// one that breaks its word must cost its caller a vector, never a hang or a crash.
std::optional<Embedding> requestedVector(const QFuture<std::optional<Embedding>>& finished);

} // namespace vectorvault
