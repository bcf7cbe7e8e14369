#include "services/network/NetworkError.h"

namespace quillwork {

NetworkError NetworkError::decoding(const QString& what)
{
    return {Kind::Decoding, 0, QStringLiteral("The answer could not be read: %1").arg(what)};
}

} // namespace quillwork
