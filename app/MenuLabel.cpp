#include "app/MenuLabel.h"

namespace quillwork {

QString menuLabel(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace quillwork
