#include "base/Temperature.h"

namespace quillwork {

QString rawValue(Temperature temperature)
{
    switch (temperature) {
    case Temperature::highest:
        return QStringLiteral("2.0");
    case Temperature::high:
        return QStringLiteral("1.0");
    case Temperature::mediumHigh:
        return QStringLiteral("0.7");
    case Temperature::medium:
        return QStringLiteral("0.3");
    case Temperature::low:
        return QStringLiteral("0.1");
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
