#pragma once

#include "base/Provider.h"

#include <QString>

namespace quillwork {

// What the catalogue says about a screen-text recogniser.
struct VisionModelInfo {
    QString name;
    QString description;
    Provider provider;
    float price; // dollars per 1,000 tokens
};

} // namespace quillwork
