#pragma once

#include <QString>
#include <QStringList>

namespace vectorvault {

// The stores' listing of their files in a folder.
class IndexFileListing final {
public:
    // The paths of the folder's entries whose extension is exactly `extension` (case-sensitive), in the order the
    // file system lists them. A folder that cannot be listed gives none and logs "Error listing indexes: ".
    static QStringList entriesWithExtension(const QString& folder, const QString& extension);
};

} // namespace vectorvault
