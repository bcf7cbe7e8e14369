#include "base/Log.h"

namespace quillwork {

QString contentSize(const QString& userText)
{
    return QStringLiteral("<%1 characters>").arg(userText.size());
}

} // namespace quillwork
