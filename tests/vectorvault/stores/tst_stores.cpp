#include "tests/support/FilePermissionsHonoured.h"
#include "tests/support/FullFileSystem.h"
#include "tests/vectorvault/index/IndexTestSupport.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/stores/JsonStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vectorvault;
using Item = SimilarityIndex::IndexItem;

Q_DECLARE_METATYPE(vectorvault::AtomicFile::Mode)

namespace {

std::shared_ptr<VectorStoreProtocol> storeNamed(const QString& name)
{
    if (name == QLatin1String("binary"))
        return std::make_shared<BinaryStore>();
    return std::make_shared<JsonStore>();
}

const QList<Item> twoRecords = {
    {"a", "first", {0.1f, -2.5f, 1e-30f}, {{"source", "user"}}},
    {"b", "second \"quoted\"\n", {3.4028235e38f, 0.0f, -1.0f}, {}},
};

// Records whose vectors do not compress, so that their file is about as large as their number says.
QList<Item> randomRecords(int count)
{
    QRandomGenerator random(7);
    QList<Item> records;
    for (int i = 0; i < count; ++i) {
        Embedding vector(64);
        for (float& value : vector)
            value = float(random.generateDouble());
        records.append({QString::number(i), QStringLiteral("Record %1").arg(i), vector, {}});
    }
    return records;
}

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StoresTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void binaryStoreAnnouncesItself()
    {
        LogCapture log;
        BinaryStore store;
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Initted new BinaryStore")});
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("binary") << "binary"
                                << "Quillwork.dat";
        QTest::newRow("json") << "json"
                              << "Quillwork.json";
    }

    void roundTrip()
    {
        QFETCH(QString, store);
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const auto chosen = storeNamed(store);
        const QString path = chosen->write(twoRecords, folder.path(), QStringLiteral("Quillwork"));
        QCOMPARE(path, folder.filePath(fileName));
        QCOMPARE(chosen->read(path), twoRecords);
        chosen->write({}, folder.path(), QStringLiteral("Quillwork"));
        QCOMPARE(chosen->read(path), QList<Item>());
        if (store == QLatin1String("json"))
            QCOMPARE(readFile(path), QByteArray("[]"));
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, chosen->read(folder.filePath(QStringLiteral("missing"))));
    }

    void listing_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("binary") << "binary" << QStringList{"Quillwork.dat", "old.DAT", "Quillwork.json", ".dat"}
                                << QStringList{"Quillwork.dat"};
        QTest::newRow("json") << "json" << QStringList{"Quillwork.dat", "notes.json"} << QStringList{"notes.json"};
    }

    void listing()
    {
        QFETCH(QString, store);
        QFETCH(QStringList, present);
        QFETCH(QStringList, listed);
        QTemporaryDir folder;
        for (const QString& name : present)
            touch(folder.filePath(name));
        QCOMPARE(fileNames(storeNamed(store)->storedIndexFiles(folder.path())), listed);
    }

    void listingAMissingFolder()
    {
        LogCapture log;
        const auto store = storeNamed(QStringLiteral("json"));
        log.clear();
        QCOMPARE(store->storedIndexFiles(QStringLiteral("/nonexistent/folder")), QStringList());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Error listing indexes: No such file or directory")});
    }

    void jsonStoreReadsHandWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("records");
        QTest::newRow("two records in file order")
            << QByteArray(R"([{"id":"x","text":"1","embedding":[1],"metadata":{}},
                              {"metadata":{"a":"b"},"embedding":[],"text":"2","id":"y","more":true}])")
            << 2;
        QTest::newRow("a record without embedding") << QByteArray(R"([{"id":"x","text":"1","metadata":{}}])") << -1;
        QTest::newRow("not an array") << QByteArray(R"({"id":"x"})") << -1;
        QTest::newRow("empty file") << QByteArray() << -1;
    }

    void jsonStoreReadsHandWrittenFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, records);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("hand.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        if (records < 0) {
            QVERIFY_THROWS_EXCEPTION(VectorvaultError, JsonStore().read(path));
        } else {
            const QList<Item> items = JsonStore().read(path);
            QCOMPARE(items.size(), records);
            QCOMPARE(items.at(0).id, QStringLiteral("x"));
            QCOMPARE(items.at(1).metadata.value(QStringLiteral("a")), QStringLiteral("b"));
        }
    }

    // A save replaces the file by renaming a synced temporary file over it: a hard link to the old file keeps the
    // old contents, a failed save leaves the old file as it was, and no temporary file is left behind.
    void writesAreAtomic_data() { roundTrip_data(); }

    void writesAreAtomic()
    {
        QFETCH(QString, store);
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const auto chosen = storeNamed(store);
        const QString path = chosen->write(twoRecords, folder.path(), QStringLiteral("Quillwork"));
        const QByteArray before = readFile(path);
        const QString link = folder.filePath(QStringLiteral("link"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

        chosen->write(twoRecords.first(1), folder.path(), QStringLiteral("Quillwork"));
        QCOMPARE(readFile(link), before);
        QCOMPARE(chosen->read(path), twoRecords.first(1));

        const QByteArray saved = readFile(path);
        QList<Item> broken = twoRecords;
        broken[1].embedding[0] = std::numeric_limits<float>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, chosen->write(broken, folder.path(), QStringLiteral("Quillwork")));
        QCOMPARE(readFile(path), saved);
        QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{fileName, "link"}));
    }

    // A secret's file is its owner's alone, whatever the umask and the mode of the file it replaces; any other file
    // keeps the mode of the file it replaces, or gets the usual mode less the umask.
    void aWrittenFileTakesItsMode_data()
    {
        QTest::addColumn<AtomicFile::Mode>("mode");
        QTest::addColumn<int>("before"); // no file before when negative
        QTest::addColumn<int>("after");
        QTest::newRow("new file") << AtomicFile::Mode::Kept << -1 << 0666;
        QTest::newRow("replaced file") << AtomicFile::Mode::Kept << 0640 << 0640;
        QTest::newRow("new secret") << AtomicFile::Mode::OwnerOnly << -1 << 0600;
        QTest::newRow("secret over a widened file") << AtomicFile::Mode::OwnerOnly << 0644 << 0600;
    }

    void aWrittenFileTakesItsMode()
    {
        QFETCH(AtomicFile::Mode, mode);
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file"));
        if (before >= 0) {
            touch(path);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        const mode_t umask = ::umask(0);
        AtomicFile::write(path, "contents", mode);
        ::umask(umask);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), after);
        QCOMPARE(readFile(path), QByteArray("contents"));
    }

    // A symbolic link stays a link and the file it leads to is replaced; a FIFO in the file's place, reached through
    // a link or not, is not a file of ours to replace.
    void onlyARegularFileIsReplaced_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<bool>("link");
        QTest::newRow("file through a link") << false << true;
        QTest::newRow("FIFO") << true << false;
        QTest::newRow("FIFO through a link") << true << true;
    }

    void onlyARegularFileIsReplaced()
    {
        QFETCH(bool, fifo);
        QFETCH(bool, link);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("target"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            touch(target);
        const QString path = link ? folder.filePath(QStringLiteral("link")) : target;
        if (link)
            QCOMPARE(::symlink("target", QFile::encodeName(path).constData()), 0);
        QString failure;
        try {
            AtomicFile::write(path, "new contents");
        } catch (const VectorvaultError& error) {
            failure = error.message();
        }
        QCOMPARE(QFileInfo(path).isSymLink(), link);
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(S_ISFIFO(status.st_mode), fifo);
        if (fifo) {
            QCOMPARE(failure, QStringLiteral("Failed to write %1: it is not a regular file").arg(path));
        } else {
            QCOMPARE(failure, QString());
            QCOMPARE(readFile(target), QByteArray("new contents"));
        }
    }

    // In a folder its user may write but not list, the folder refuses its sync once the new file has its name: the
    // save has happened all the same, and only the log says what could not be done.
    void aFolderThatRefusesItsSyncAfterTheRenameStillSaves_data() { roundTrip_data(); }

    void aFolderThatRefusesItsSyncAfterTheRenameStillSaves()
    {
        QFETCH(QString, store);
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const auto chosen = storeNamed(store);
        const QString path = chosen->write(twoRecords, folder.path(), QStringLiteral("Quillwork"));
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        LogCapture log;
        QString failure;
        try {
            chosen->write(twoRecords.first(1), folder.path(), QStringLiteral("Quillwork"));
        } catch (const VectorvaultError& error) {
            failure = error.message();
        }
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(failure, QString());
        QCOMPARE(chosen->read(path), twoRecords.first(1));
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("Saved %1, but the folder %2 could not be synced: %3")
                                 .arg(path, folder.path(), QString::fromLocal8Bit(std::strerror(EACCES)))});
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    }

    // A save onto a full disk says so in the system's own words, keeps the old file and leaves no temporary file:
    // a small one that Qt's file classes held back and failed only at the close, and one that fills the disk on its
    // way, which they reported as "Unknown error".
    void saveOntoAFullDiskSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("records");
        QTest::addColumn<qint64>("room");
        for (const char* store : {"binary", "json"}) {
            const QString fileName = QStringLiteral("Quillwork.") + (qstrcmp(store, "json") == 0 ? "json" : "dat");
            QTest::addRow("%s, small save onto a full disk", store)
                << QString::fromLatin1(store) << fileName << 2 << qint64(0);
            QTest::addRow("%s, save that fills the disk", store)
                << QString::fromLatin1(store) << fileName << 200 << qint64(8192);
        }
    }

    void saveOntoAFullDiskSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(QString, store);
        QFETCH(QString, fileName);
        QFETCH(int, records);
        QFETCH(qint64, room);
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        const auto chosen = storeNamed(store);
        const QString path = chosen->write(twoRecords.first(1), disk.folder(), QStringLiteral("Quillwork"));
        const QByteArray before = readFile(path);
        QVERIFY(disk.fill(room));

        QString message;
        try {
            chosen->write(randomRecords(records), disk.folder(), QStringLiteral("Quillwork"));
        } catch (const VectorvaultError& error) {
            message = error.message();
        }
        QCOMPARE(message,
                 QStringLiteral("Failed to write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC))));
        QCOMPARE(readFile(path), before);
        QStringList left = QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected{fileName, QStringLiteral("filler")};
        expected.sort();
        QCOMPARE(left, expected);
    }
};

QUILLWORK_TEST_MAIN_HONOURING_FILE_PERMISSIONS(StoresTest)
#include "tst_stores.moc"
