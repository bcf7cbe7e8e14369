#pragma once

#include "vectorvault/Embedding.h"

#include <QtGlobal>

#include <cmath>

// The cosine of two vectors summed in double precision: the yardstick the tests compare the encoder's output with.
inline double doubleCosine(const vectorvault::Embedding& a, const vectorvault::Embedding& b)
{
    double dot = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        dot += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return dot / std::sqrt(aa * bb);
}
