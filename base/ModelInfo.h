#pragma once

#include "base/Provider.h"

#include <QString>

namespace quillwork {

// What the catalogue says about a chat model: shown by the pickers and the Model tab.
struct ModelInfo {
    QString name;
    QString description;
    Provider provider;
    float inputPrice;     // dollars per 1,000 prompt tokens
    float outputPrice;    // dollars per 1,000 answer tokens
    qint64 contextTokens; // 0 where the catalogue gives none
};

} // namespace quillwork
