#include "services/clients/ImageMessage.h"

namespace quillwork {

ImageMessage ImageMessage::textPart(const QString& text)
{
    return {QStringLiteral("text"), text, std::nullopt};
}

ImageMessage ImageMessage::image(const QString& base64, const QString& detail, const QString& format)
{
    return {QStringLiteral("image_url"), std::nullopt,
            ImageUrl{QStringLiteral("data:image/") + format + QStringLiteral(";base64,") + base64, detail}};
}

QJsonObject ImageMessage::toJson() const
{
    QJsonObject part{{QStringLiteral("type"), type}};
    if (text) {
        part.insert(QStringLiteral("text"), *text);
    }
    if (imageUrl) {
        part.insert(QStringLiteral("image_url"),
                    QJsonObject{{QStringLiteral("url"), imageUrl->url}, {QStringLiteral("detail"), imageUrl->detail}});
    }
    return part;
}

} // namespace quillwork
