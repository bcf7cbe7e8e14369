#pragma once

#include <QString>

namespace quillwork::PriceText {

// The figures of the Model tab, always with a decimal point whatever the user's locale.

// "$0.000500 per 1k tokens" for a price in dollars per 1,000 tokens, with the given number of decimals.
QString perThousandTokens(float dollars, int decimals);
// "$0.006 per minute".
QString perMinute(float dollars);
// "16385 max tokens".
QString maxTokens(qint64 tokens);
// "1536 tokens": the catalogue counts a vector's dimensions in tokens.
QString dimensions(qint64 dimensions);

} // namespace quillwork::PriceText
