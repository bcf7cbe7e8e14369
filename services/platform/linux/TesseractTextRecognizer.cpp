#include "services/platform/linux/TesseractTextRecognizer.h"

#include "base/Log.h"

#include <QStringList>
#include <QtConcurrent>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <chrono>
#include <memory>

namespace quillwork {

namespace {

// Screens are drawn for about this many pixels per inch; Tesseract guesses badly without a figure.
constexpr int screenResolution = 96;
// A full screen of small text takes Tesseract seconds. A recognition that runs far longer (a very large screen, a
// machine far too busy) is given up rather than holding its worker thread without end.
constexpr std::chrono::minutes timeLimit{2};

std::optional<QString> recognize(const QImage& image)
{
    if (image.isNull()) {
        logLine(QStringLiteral("Failed to perform text recognition: the image is empty"));
        return std::nullopt;
    }
    // Tesseract shares its work among OpenMP threads that wait for one another by spinning: on a machine whose cores
    // are busy, a screen read in seconds took minutes. Run on this worker thread alone, it stays at seconds; the
    // setting holds for the calling thread only.
    omp_set_max_active_levels(0);
    tesseract::TessBaseAPI engine;
    if (engine.Init(nullptr, "eng") != 0) {
        logLine(QStringLiteral("Failed to perform text recognition: Tesseract's English data (tesseract-ocr-eng) "
                               "could not be loaded"));
        return std::nullopt;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    engine.SetSourceResolution(screenResolution);
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(int32_t(std::chrono::milliseconds(timeLimit).count()));
    if (engine.Recognize(&monitor) != 0) {
        logLine(monitor.deadline_exceeded()
                    ? QStringLiteral("Failed to perform text recognition: Tesseract took longer than %1 s")
                          .arg(std::chrono::seconds(timeLimit).count())
                    : QStringLiteral("Failed to perform text recognition: Tesseract could not read the image"));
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
