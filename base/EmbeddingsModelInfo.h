#pragma once

#include "base/Provider.h"

#include <QString>

namespace quillwork {

// What the catalogue says about a memory (embedding) model.
struct EmbeddingsModelInfo {
    QString name;
    QString description;
    Provider provider;
    float price;       // dollars per 1,000 tokens
    qint64 dimensions; // length of the vector, 0 where the catalogue gives none
};

} // namespace quillwork
