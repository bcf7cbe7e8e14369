// Query scoring plus top-10 over 100,000 records of 512 dimensions: the library's cosine scan over its flat table,
// FAISS's flat inner-product search on the same (normalised) vectors in each of its modes (one query; a batch of
// queries side by side on all threads, with and without BLAS), and one plain read of the same bytes on the same
// threads. The comparison that counts is against FAISS's fastest mode, per query.
#include "BenchTiming.h"
#include "LoadAverage.h"

#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/metrics/ParallelRanges.h"
#include "vectorvault/metrics/VectorTable.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <faiss/IndexFlat.h>
#include <faiss/utils/distances.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace vectorvault;

namespace {

constexpr qsizetype recordCount = 100000;
constexpr qsizetype dimension = 512;
constexpr int runs = 30;
// Enough queries for every thread to take several in FAISS's batch modes.
constexpr faiss::Index::idx_t batchQueries = 64;

Embedding unitVector(QRandomGenerator& random)
{
    Embedding vector(dimension);
    float squares = 0;
    for (float& v : vector) {
        v = float(random.generateDouble() * 2 - 1);
        squares += v * v;
    }
    for (float& v : vector)
        v /= std::sqrt(squares);
    return vector;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) quint32 readBlock(const float* values, qsizetype count)
{
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    const auto* words = reinterpret_cast<const __m256i*>(values);
    qsizetype i = 0;
    for (; i + 4 <= count / 8; i += 4) {
        a = _mm256_add_epi32(a, _mm256_loadu_si256(words + i));
        b = _mm256_add_epi32(b, _mm256_loadu_si256(words + i + 1));
        c = _mm256_add_epi32(c, _mm256_loadu_si256(words + i + 2));
        d = _mm256_add_epi32(d, _mm256_loadu_si256(words + i + 3));
    }
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(a, b), _mm256_add_epi32(c, d));
    alignas(32) quint32 lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
    return lanes[0] ^ lanes[7];
}
#else
quint32 readBlock(const float* values, qsizetype count)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += reinterpret_cast<const quint32*>(values)[i];
    return sum;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QRandomGenerator random(2024);
    QList<Embedding> vectors;
    vectors.reserve(recordCount);
    std::vector<float> flat;
    flat.reserve(size_t(recordCount * dimension));
    for (qsizetype i = 0; i < recordCount; ++i) {
        vectors.append(unitVector(random));
        flat.insert(flat.end(), vectors.constLast().cbegin(), vectors.constLast().cend());
    }
    const Embedding query = unitVector(random);
    const VectorTable table(vectors);
    const CosineSimilarity cosine;

    QList<ScoredPosition> hits;
    const double scan = medianMilliseconds(runs, [&] { hits = cosine.nearestInTable(query, table, 10); });

    faiss::IndexFlatIP faissIndex(dimension);
    faissIndex.add(recordCount, flat.data());
    std::vector<float> faissScores(10 * batchQueries);
    std::vector<faiss::Index::idx_t> faissLabels(10 * batchQueries);
    const double faissSingle = medianMilliseconds(
        runs, [&] { faissIndex.search(1, query.constData(), 10, faissScores.data(), faissLabels.data()); });
    const faiss::Index::idx_t firstHit = faissLabels[0];
    std::vector<float> queries;
    for (faiss::Index::idx_t q = 0; q < batchQueries; ++q) {
        const Embedding another = unitVector(random);
        queries.insert(queries.end(), another.cbegin(), another.cend());
    }
    // FAISS switches to a BLAS matrix product from this many queries on; below it, each thread scans for its query.
    const auto perQueryInBatch = [&](int blasThreshold) {
        faiss::distance_compute_blas_threshold = blasThreshold;
        return medianMilliseconds(runs / 3,
                                  [&] {
                                      faissIndex.search(batchQueries, queries.data(), 10, faissScores.data(),
                                                        faissLabels.data());
                                  }) /
               double(batchQueries);
    };
    const double faissBatchScan = perQueryInBatch(int(batchQueries) + 1);
    const double faissBatchBlas = perQueryInBatch(1);
    const double faissTime = std::min({faissSingle, faissBatchScan, faissBatchBlas});

    quint32 checksum = 0;
    const double plainRead = medianMilliseconds(runs, [&] {
        forEachRange(table.blockCount(), 16, [&](qsizetype first, qsizetype last) {
            quint32 local = 0;
            for (qsizetype b = first; b < last; ++b)
                local ^= readBlock(table.block(b).values.data(), qsizetype(table.block(b).values.size()));
            checksum ^= local;
        });
    });

    const double megabytes = double(recordCount * dimension * sizeof(float)) / 1e6;
    std::printf("records %lld x %lld floats (%.0f MB), %d threads, median of %d runs\n", (long long)recordCount,
                (long long)dimension, megabytes, QThread::idealThreadCount(), runs);
    std::printf("vectorvault cosine scan + top-10   %8.2f ms  %6.1f GB/s\n", scan, megabytes / scan);
    std::printf("FAISS IndexFlatIP, k = 10: one query          %8.2f ms\n", faissSingle);
    std::printf("  %lld queries side by side, no BLAS, per query %8.2f ms\n", (long long)batchQueries, faissBatchScan);
    std::printf("  %lld queries through BLAS, per query          %8.2f ms\n", (long long)batchQueries, faissBatchBlas);
    std::printf("plain read of the same bytes       %8.2f ms  %6.1f GB/s  (checksum %08x)\n", plainRead,
                megabytes / plainRead, checksum);
    std::printf("load average %s\n", loadAverage().constData());
    std::printf("scan / FAISS's fastest mode %.2f, scan / plain read %.2f; same best hit as FAISS: %s\n",
                scan / faissTime, scan / plainRead, hits.value(0).position == firstHit ? "yes" : "no");
    return 0;
}
