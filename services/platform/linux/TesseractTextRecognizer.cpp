#include "services/platform/linux/TesseractTextRecognizer.h"

#include "base/Log.h"

#include <QStringList>
#include <QtConcurrent>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

namespace quillwork {

namespace {

// Screens are drawn for about this many pixels per inch; Tesseract guesses badly without a figure.
constexpr int screenResolution = 96;

std::optional<QString> recognize(const QImage& image)
{
    if (image.isNull()) {
        logLine(QStringLiteral("Failed to perform text recognition: the image is empty"));
        return std::nullopt;
    }
    tesseract::TessBaseAPI engine;
    if (engine.Init(nullptr, "eng") != 0) {
        logLine(QStringLiteral("Failed to perform text recognition: Tesseract's English data (tesseract-ocr-eng) "
                               "could not be loaded"));
        return std::nullopt;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    engine.SetSourceResolution(screenResolution);
    if (engine.Recognize(nullptr) != 0) {
        logLine(QStringLiteral("Failed to perform text recognition: Tesseract could not read the image"));
        return std::nullopt;
    }
    QStringList lines;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (line) {
        do {
            const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
            const QString trimmed = text ? QString::fromUtf8(text.get()).trimmed() : QString();
            if (!trimmed.isEmpty()) {
                lines.append(trimmed);
            }
        } while (line->Next(tesseract::RIL_TEXTLINE));
    }
    engine.End();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QFuture<std::optional<QString>> TesseractTextRecognizer::recognizeText(const QImage& image)
{
    return QtConcurrent::run([image] { return recognize(image); });
}

} // namespace quillwork
