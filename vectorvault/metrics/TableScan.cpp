#include "vectorvault/metrics/TableScan.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vectorvault {
namespace {

constexpr qsizetype lanes = VectorTable::laneCount;

void portableLaneSums(LaneSum kind, const float* query, qsizetype dimension, const float* const* blocks,
                      qsizetype blockCount, float* sums)
{
    for (qsizetype b = 0; b < blockCount; ++b) {
        float acc[lanes] = {};
        const float* row = blocks[b];
        for (qsizetype element = 0; element < dimension; ++element, row += lanes) {
            const float q = query[element];
            for (qsizetype lane = 0; lane < lanes; ++lane) {
                const float term = kind == LaneSum::product ? q * row[lane] : (q - row[lane]) * (q - row[lane]);
                acc[lane] += term;
            }
        }
        std::copy(acc, acc + lanes, sums + b * lanes);
    }
}

#if defined(__x86_64__)
// Two blocks at a time, so that two independent chains of additions hide the adder's latency; each lane still adds
// its own terms one after the other.
__attribute__((target("avx512f"))) void avx512LaneSums(LaneSum kind, const float* query, qsizetype dimension,
                                                       const float* const* blocks, qsizetype blockCount, float* sums)
{
    qsizetype b = 0;
    for (; b + 1 < blockCount; b += 2) {
        const float* first = blocks[b];
        const float* second = blocks[b + 1];
        __m512 accFirst = _mm512_setzero_ps();
        __m512 accSecond = _mm512_setzero_ps();
        if (kind == LaneSum::product) {
            for (qsizetype element = 0; element < dimension; ++element) {
                const __m512 q = _mm512_set1_ps(query[element]);
                accFirst = _mm512_add_ps(accFirst, _mm512_mul_ps(q, _mm512_loadu_ps(first + element * lanes)));
                accSecond = _mm512_add_ps(accSecond, _mm512_mul_ps(q, _mm512_loadu_ps(second + element * lanes)));
            }
        } else {
            for (qsizetype element = 0; element < dimension; ++element) {
                const __m512 q = _mm512_set1_ps(query[element]);
                const __m512 dFirst = _mm512_sub_ps(q, _mm512_loadu_ps(first + element * lanes));
                const __m512 dSecond = _mm512_sub_ps(q, _mm512_loadu_ps(second + element * lanes));
                accFirst = _mm512_add_ps(accFirst, _mm512_mul_ps(dFirst, dFirst));
                accSecond = _mm512_add_ps(accSecond, _mm512_mul_ps(dSecond, dSecond));
            }
        }
        _mm512_storeu_ps(sums + b * lanes, accFirst);
        _mm512_storeu_ps(sums + (b + 1) * lanes, accSecond);
    }
    if (b < blockCount)
        portableLaneSums(kind, query, dimension, blocks + b, blockCount - b, sums + b * lanes);
}

// A block of 16 lanes is two 8-lane registers: two independent chains already.
__attribute__((target("avx2"))) void avx2LaneSums(LaneSum kind, const float* query, qsizetype dimension,
                                                  const float* const* blocks, qsizetype blockCount, float* sums)
{
    for (qsizetype b = 0; b < blockCount; ++b) {
        const float* row = blocks[b];
        __m256 accLow = _mm256_setzero_ps();
        __m256 accHigh = _mm256_setzero_ps();
        if (kind == LaneSum::product) {
            for (qsizetype element = 0; element < dimension; ++element, row += lanes) {
                const __m256 q = _mm256_set1_ps(query[element]);
                accLow = _mm256_add_ps(accLow, _mm256_mul_ps(q, _mm256_loadu_ps(row)));
                accHigh = _mm256_add_ps(accHigh, _mm256_mul_ps(q, _mm256_loadu_ps(row + 8)));
            }
        } else {
            for (qsizetype element = 0; element < dimension; ++element, row += lanes) {
                const __m256 q = _mm256_set1_ps(query[element]);
                const __m256 dLow = _mm256_sub_ps(q, _mm256_loadu_ps(row));
                const __m256 dHigh = _mm256_sub_ps(q, _mm256_loadu_ps(row + 8));
                accLow = _mm256_add_ps(accLow, _mm256_mul_ps(dLow, dLow));
                accHigh = _mm256_add_ps(accHigh, _mm256_mul_ps(dHigh, dHigh));
            }
        }
        _mm256_storeu_ps(sums + b * lanes, accLow);
        _mm256_storeu_ps(sums + b * lanes + 8, accHigh);
    }
}
#endif

using LaneSumsFunction = void (*)(LaneSum, const float*, qsizetype, const float* const*, qsizetype, float*);

LaneSumsFunction chosenLaneSums()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f"))
        return avx512LaneSums;
    if (__builtin_cpu_supports("avx2"))
        return avx2LaneSums;
#endif
    return portableLaneSums;
}

} // namespace

void laneSums(LaneSum kind, const float* query, qsizetype dimension, const float* const* blocks, qsizetype blockCount,
              float* sums)
{
    static const LaneSumsFunction function = chosenLaneSums();
    function(kind, query, dimension, blocks, blockCount, sums);
}

} // namespace vectorvault
