#include "base/OrderedJsonObject.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillwork {

// QJsonDocument encodes only arrays and objects: encode a one-element array and take the brackets off.
QByteArray OrderedJsonObject::encode(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value)
{
    return addEncoded(key, encode(value));
}

OrderedJsonObject& OrderedJsonObject::addEncoded(const QString& key, const QByteArray& encodedValue)
{
    if (!m_members.isEmpty()) {
        m_members.append(',');
    }
    m_members.append(encode(key)).append(':').append(encodedValue);
    return *this;
}

QByteArray OrderedJsonObject::toJson() const
{
    return '{' + m_members + '}';
}

} // namespace quillwork
