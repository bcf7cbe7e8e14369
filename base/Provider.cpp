#include "base/Provider.h"

namespace quillwork {

QString rawValue(Provider provider)
{
    switch (provider) {
    case Provider::openai:
        return QStringLiteral("openai");
    case Provider::google:
        return QStringLiteral("google");
    case Provider::ollama:
        return QStringLiteral("ollama");
    case Provider::apple:
        return QStringLiteral("apple");
    }
    Q_UNREACHABLE();
}

bool carriesToken(Provider provider)
{
    return provider == Provider::openai || provider == Provider::google;
}

} // namespace quillwork
