#include "base/UserTraits.h"

#include "base/BuildSettings.h"
#include "base/OrderedJsonObject.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillwork {

QString UserTraits::currentVersion()
{
    const QString version = QString::fromUtf8(buildSettings::buildVersion);
    return version.isEmpty() ? QStringLiteral("n/a") : version;
}

QByteArray UserTraits::toJson() const
{
    return OrderedJsonObject().add(QStringLiteral("version"), version).add(QStringLiteral("dev"), dev).toJson();
}

std::optional<UserTraits> UserTraits::fromJson(const QByteArray& json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue dev = object.value(QStringLiteral("dev"));
    if (!version.isString() || !dev.isBool()) {
        return std::nullopt;
    }
    return UserTraits{version.toString(), dev.toBool()};
}

} // namespace quillwork
