#include "services/network/ServiceEndpoints.h"

namespace quillwork {

ServiceEndpoints ServiceEndpoints::publicServices()
{
    return {QUrl(QStringLiteral("https://api.openai.com")),
            QUrl(QStringLiteral("https://generativelanguage.googleapis.com"))};
}

} // namespace quillwork
