#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillwork {

// One part of a chat message that shows a vision model an image: a text part, or an image part that carries the
// image as a data URL.
struct ImageMessage {
    struct ImageUrl {
        QString url;    // "data:image/<format>;base64,<bytes>"
        QString detail; // how closely the model looks: "low", "high" or "auto"
    };

    QString type; // "text" or "image_url"
    std::optional<QString> text;
    std::optional<ImageUrl> imageUrl;

    static ImageMessage textPart(const QString& text);
    static ImageMessage image(const QString& base64, const QString& detail, const QString& format);

    // The part as an element of a user message's content list in the chat completions API: {"type": "text",
    // "text": ...} or {"type": "image_url", "image_url": {"url": ..., "detail": ...}}.
    QJsonObject toJson() const;
};

} // namespace quillwork
