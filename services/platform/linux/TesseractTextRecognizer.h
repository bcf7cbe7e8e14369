#pragma once

#include "services/platform/TextRecognizer.h"

namespace quillwork {

// Tesseract with Debian's English data. Each call has an engine of its own on a worker thread, since one engine
// must not serve two threads.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    QFuture<std::optional<QString>> recognizeText(const QImage& image) override;
};

} // namespace quillwork
