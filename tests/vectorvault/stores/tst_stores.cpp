#include "tests/vectorvault/index/IndexTestSupport.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/stores/JsonStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <unistd.h>

using namespace vectorvault;
using Item = SimilarityIndex::IndexItem;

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
};

QTEST_GUILESS_MAIN(StoresTest)
#include "tst_stores.moc"
