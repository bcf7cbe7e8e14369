#pragma once

#include <QFuture>
#include <QImage>

#include <optional>

namespace quillwork {

// Reads the text of an image on this machine. The work runs on a worker thread; the future ends there.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The recognised lines from top to bottom, joined by line feeds; the empty string when the image holds no text;
    // none when the recogniser could not run (said in the log).
    virtual QFuture<std::optional<QString>> recognizeText(const QImage& image) = 0;
};

} // namespace quillwork
