#include "app/ProgramUrl.h"

namespace quillwork::programUrl {

std::optional<QUrl> parse(const QString& text)
{
    if (text.size() > maximumLength) {
        return std::nullopt;
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String(scheme) || url.toEncoded().size() > maximumLength) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> fromArguments(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (std::optional<QUrl> url = parse(arguments.at(i))) {
            return url;
        }
    }
    return std::nullopt;
}

} // namespace quillwork::programUrl
