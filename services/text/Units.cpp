#include "services/text/Units.h"

#include <array>

namespace quillwork {

QString Units::readableText() const
{
    constexpr double step = 1024.0;
    if (m_bytes < 1024) {
        return QStringLiteral("%1 Bytes").arg(m_bytes);
    }
    static constexpr std::array<const char*, 3> units{" KB", " MB", " GB"};
    double value = static_cast<double>(m_bytes) / step;
    std::size_t unit = 0;
    // Compare the count itself, not the rounded quotient: 1,048,575 bytes stay kilobytes ("1024.00 KB").
    for (qint64 limit = 1024LL * 1024; unit + 1 < units.size() && m_bytes >= limit; limit *= 1024) {
        value /= step;
        ++unit;
    }
    return QString::asprintf("%.2f", value) + QLatin1String(units[unit]);
}

} // namespace quillwork
