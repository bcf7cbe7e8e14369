#include "base/VisionModel.h"

namespace quillwork {

QString rawValue(VisionModel model)
{
    switch (model) {
    case VisionModel::apple:
        return QStringLiteral("apple");
    }
    Q_UNREACHABLE();
}

VisionModelInfo info(VisionModel model)
{
    switch (model) {
    case VisionModel::apple:
        return {QStringLiteral("On-device vision (default)"), QStringLiteral("On-device text recognizer (Tesseract)"),
                Provider::apple, 0.0f};
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
