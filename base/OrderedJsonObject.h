#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace quillwork {

// A compact JSON object whose keys keep the order they were added in (QJsonObject sorts them), for wire formats
// that fix the order of their keys.
class OrderedJsonObject final {
public:
    OrderedJsonObject& add(const QString& key, const QJsonValue& value);
    // Adds a value that is already encoded JSON text, for example another ordered object.
    OrderedJsonObject& addEncoded(const QString& key, const QByteArray& encodedValue);
    QByteArray toJson() const;

    // One JSON value as compact text.
    static QByteArray encode(const QJsonValue& value);

private:
    QByteArray m_members;
};

} // namespace quillwork
