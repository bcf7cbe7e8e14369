#pragma once

#include "vectorvault/Embedding.h"

namespace vectorvault {

// The metrics' plain arithmetic: 32-bit floats, every sum starting at 0 and adding its terms in index order.
// The fast scan reproduces these values bit for bit.

// The sum of a[i] * b[i] over the common length.
float dotProduct(const Embedding& a, const Embedding& b);
// The sum of v[i] * v[i] over the whole vector.
float squaredNorm(const Embedding& v);
// The sum of (a[i] - b[i])^2 over the common length.
float squaredDistance(const Embedding& a, const Embedding& b);

} // namespace vectorvault
