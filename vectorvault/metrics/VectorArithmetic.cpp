#include "vectorvault/metrics/VectorArithmetic.h"

#include <algorithm>

namespace vectorvault {

float dotProduct(const Embedding& a, const Embedding& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    float sum = 0;
    for (qsizetype i = 0; i < common; ++i)
        sum += a[i] * b[i];
    return sum;
}

float squaredNorm(const Embedding& v)
{
    float sum = 0;
    for (float element : v)
        sum += element * element;
    return sum;
}

float squaredDistance(const Embedding& a, const Embedding& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    float sum = 0;
    for (qsizetype i = 0; i < common; ++i) {
        const float difference = a[i] - b[i];
        sum += difference * difference;
    }
    return sum;
}

} // namespace vectorvault
