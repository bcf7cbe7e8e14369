#include "vectorvault/stores/JsonStore.h"

#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/IndexFileListing.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/StoredFile.h"

namespace vectorvault {
namespace {
const QString extension = QStringLiteral("json");
}

QString JsonStore::write(const QList<SimilarityIndex::IndexItem>& items, const QString& directory,
                         const QString& name) const
{
    const QString path = filePath(directory, name);
    QByteArray json("[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            json.append(',');
        IndexItemJson::append(json, items.at(i));
    }
    json.append(']');
    AtomicFile::write(path, json);
    return path;
}

QList<SimilarityIndex::IndexItem> JsonStore::read(const QString& file) const
{
    const qsizetype padding = IndexItemJson::readPadding();
    const QByteArray json = StoredFile::read(file, padding);
    return IndexItemJson().decodeArray(json, json.size() + padding);
}

QStringList JsonStore::storedIndexFiles(const QString& directory) const
{
    return IndexFileListing::entriesWithExtension(directory, extension);
}

QString JsonStore::filePath(const QString& directory, const QString& name) const
{
    return StoredFile::path(directory, name, extension);
}

} // namespace vectorvault
