#include "app/PriceText.h"

namespace quillwork::PriceText {

// QString::asprintf formats in the C locale, so a German or French desktop still reads "$0.000500".
QString perThousandTokens(float dollars, int decimals)
{
    return QString::asprintf("$%.*f per 1k tokens", decimals, double(dollars));
}

QString perMinute(float dollars)
{
    return QString::asprintf("$%.3f per minute", double(dollars));
}

QString maxTokens(qint64 tokens)
{
    return QString::asprintf("%lld max tokens", static_cast<long long>(tokens));
}

QString dimensions(qint64 dimensions)
{
    return QString::asprintf("%lld tokens", static_cast<long long>(dimensions));
}

} // namespace quillwork::PriceText
