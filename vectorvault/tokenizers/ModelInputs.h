#pragma once

#include <QList>

namespace vectorvault {

// A plain integer array with a shape, the input a BERT model takes.
struct IntegerArray {
    QList<qint32> values;
    QList<qsizetype> shape;

    bool operator==(const IntegerArray&) const = default;
};

struct ModelInputs {
    IntegerArray inputIds;
    IntegerArray attentionMask;
};

struct ModelInputsWithSegments {
    IntegerArray inputIds;
    IntegerArray attentionMask;
    IntegerArray segmentIds;
};

} // namespace vectorvault
