#pragma once

#include "base/Provider.h"

#include <QString>

namespace quillwork {

// What the catalogue says about a transcription engine.
struct AudioModelInfo {
    QString name;
    QString description;
    Provider provider;
    float price; // dollars per minute of audio
};

} // namespace quillwork
