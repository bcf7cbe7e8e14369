#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillwork {

// The traits of the analytics identify call. Encoded with "version" first and "dev" second.
struct UserTraits {
    QString version;
    bool dev = false;

    // The build number, or "n/a" for a build without one.
    static QString currentVersion();
    QByteArray toJson() const;
    // Both keys are required.
    static std::optional<UserTraits> fromJson(const QByteArray& json);
};

} // namespace quillwork
