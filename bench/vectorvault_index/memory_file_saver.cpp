// The memory file under kill -9, driven by scripts/kill-during-saves.sh.
//   memory_file_saver <folder> save    writes a memory of 2,000 records over and over, as saves do
//   memory_file_saver <folder> check   does what a load does first (removes what killed saves left, reads the
//                                      file) and prints "ok <records> <leftovers removed>", or fails

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/stores/StoredFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

using namespace vectorvault;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        return 2;
    }
    setLogSink([](const QString&) {}); // standard output carries the verdict only
    const QString folder = arguments.at(1);
    const QString name = QStringLiteral("Quillwork");
    const BinaryStore store;
    QTextStream out(stdout);
    if (arguments.at(2) == QLatin1String("save")) {
        QList<SimilarityIndex::IndexItem> items;
        QRandomGenerator random(7);
        for (int i = 0; i < 2000; ++i) {
            Embedding vector(512);
            for (float& value : vector) {
                value = float(random.generateDouble());
            }
            items.append({QString::number(i), QStringLiteral("Record %1").arg(i), vector, {}});
        }
        for (int round = 0;; ++round) {
            items[0].metadata.insert(QStringLiteral("round"), QString::number(round));
            store.write(items, folder, name);
        }
    }
    const int removed = AtomicFile::removeLeftovers(StoredFile::path(folder, name, QStringLiteral("dat")));
    const QString file = StoredFile::path(folder, name, QStringLiteral("dat"));
    if (!QFileInfo::exists(file)) {
        out << "ok 0 " << removed << Qt::endl;
        return 0;
    }
    try {
        out << "ok " << store.read(file).size() << ' ' << removed << Qt::endl;
        return 0;
    } catch (const VectorvaultError& error) {
        out << "unreadable: " << error.message() << Qt::endl;
        return 1;
    }
}
