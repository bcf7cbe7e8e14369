#pragma once

#include "services/platform/TextRecognizer.h"

namespace quillwork {

// Where the desktop has no text recogniser: nothing is read, and the log says why.
class NullTextRecognizer final : public TextRecognizer {
public:
    QFuture<std::optional<QString>> recognizeText(const QImage& image) override;
};

} // namespace quillwork
