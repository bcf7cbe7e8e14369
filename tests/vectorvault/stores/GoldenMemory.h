#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <limits>

// The records of tests/data/vectorvault/Golden.dat: strings that need escaping, non-ASCII text and keys, floats at
// the edges of the 32-bit range, an empty vector and empty metadata.
inline QList<vectorvault::SimilarityIndex::IndexItem> goldenMemory()
{
    return {
        {QStringLiteral("chunk_2c26b46b68ffc68ff99b453c1d30413413422d706483bfa0f98a5e886266e7ae"),
         QStringLiteral("foo"),
         {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()},
         {{QStringLiteral("url"), QString()},
          {QStringLiteral("source"), QStringLiteral("user")},
          {QStringLiteral("created"), QStringLiteral("2026-12-12T19:00:00Z")},
          {QStringLiteral("model"), QStringLiteral("native")},
          {QStringLiteral("provider"), QStringLiteral("NativeEmbeddings")}}},
        {QStringLiteral("chunk_\u00e9"),
         QStringLiteral("Line one\nLine \"two\"\t\\ \u0001 \u2713 ") + QString::fromUcs4(U"\U0001F600"),
         {1.0f / 3.0f, -2.5f, 100000.0f, 1e-7f, std::numeric_limits<float>::min()},
         {{QStringLiteral("Stra\u00dfe"), QStringLiteral("gro\u00df")}}},
        {QStringLiteral("empty"), QString(), {}, {}},
    };
}
