#include "services/network/NetworkError.h"

namespace quillwork {

NetworkError NetworkError::decoding(const QString& what)
{
    return {Kind::Decoding, 0, QStringLiteral("The answer could not be read: %1").arg(what)};
}

NetworkError NetworkError::brokeOff()
{
    return {Kind::BrokeOff, 0, QStringLiteral("The answer broke off before its end.")};
}

} // namespace quillwork
