#include "FakeEmbeddings.h"
#include "IndexTestSupport.h"

#include "tests/support/FilePermissionsHonoured.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/metrics/CosineSimilarity.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vectorvault;
using Item = SimilarityIndex::IndexItem;
using RestoredItems = std::optional<QList<Item>>;

namespace {

// The memory file's store, whose reads wait until the test lets them go: a restore stays in progress meanwhile.
class GatedStore final : public VectorStoreProtocol {
public:
    QString write(const QList<Item>& items, const QString& directory, const QString& name) const override
    {
        return m_store.write(items, directory, name);
    }
    QList<Item> read(const QString& file) const override
    {
        m_readersAtTheGate.ref();
        m_gate.tryAcquire(1, 30000);
        return m_store.read(file);
    }
    QStringList storedIndexFiles(const QString& directory) const override
    {
        return m_store.storedIndexFiles(directory);
    }
    QString filePath(const QString& directory, const QString& name) const override
    {
        return m_store.filePath(directory, name);
    }
    void open() const { m_gate.release(1000); }
    // Reads that have come to the gate, let through or not.
    int readersAtTheGate() const { return m_readersAtTheGate.loadAcquire(); }

private:
    BinaryStore m_store;
    mutable QSemaphore m_gate;
    mutable QAtomicInt m_readersAtTheGate;
};

QList<Item> records(int count, qsizetype length, const QString& prefix = QStringLiteral("old"))
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({prefix + QString::number(i),
                      prefix + QStringLiteral(" text %1").arg(i),
                      Embedding(length, 0.5f + i),
                      {{"source", "user"}}});
    return items;
}

std::shared_ptr<SimilarityIndex>
createIndex(const std::shared_ptr<EmbeddingsProtocol>& provider,
            std::shared_ptr<VectorStoreProtocol> store = std::make_shared<BinaryStore>())
{
    auto created = SimilarityIndex::create(QStringLiteral("Quillwork"), provider, std::make_shared<CosineSimilarity>(),
                                           std::move(store));
    return finishes(created) ? created.result() : nullptr;
}

QString urlText(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QStringList idsOf(const QList<Item>& items)
{
    QStringList ids;
    for (const Item& item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

class PersistenceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void persistThenRestore()
    {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/with space-XXXXXX"));
        LogCapture log;
        auto provider = std::make_shared<FakeEmbeddings>(4);
        const auto index = createIndex(provider);
        index->setIndexItems(records(3, 4));
        auto saved = index->persist(folder.path());
        QVERIFY(finishes(saved));
        const QString file = folder.filePath(QStringLiteral("Quillwork.dat"));
        QCOMPARE(saved.result(), file);
        QVERIFY(log.lines().contains(QStringLiteral("Saved 3 index items to ") + urlText(file)));
        QVERIFY(urlText(file).contains(QStringLiteral("%20")));

        const auto reloaded = createIndex(provider);
        log.clear();
        auto restored = reloaded->restore(folder.path());
        QVERIFY(finishes(restored));
        QCOMPARE(restored.result(), std::optional(records(3, 4)));
        // The records are in the index by the time restore's caller goes on.
        QCOMPARE(reloaded->indexItems(), records(3, 4));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Loaded 3 index items from ") + urlText(file)});
    }

    void restoreWithoutAFile()
    {
        QTemporaryDir folder;
        LogCapture log;
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4));
        log.clear();
        auto restored = index->restore(folder.path());
        QVERIFY(finishes(restored));
        QVERIFY(!restored.result());
        QVERIFY(log.lines().isEmpty());
    }

    void defaultStorageDirectory()
    {
        // A name of its own, so that other tests sharing the test-mode data folder keep their files.
        const QString name = QStringLiteral("DefaultFolder%1").arg(QCoreApplication::applicationPid());
        auto created =
            SimilarityIndex::create(name, std::make_shared<FakeEmbeddings>(4), {}, std::make_shared<BinaryStore>());
        QVERIFY(finishes(created));
        const auto index = created.result();
        const QString folder = SimilarityIndex::storageDirectory();
        QCOMPARE(folder, QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                             .filePath(QStringLiteral("Vectorvault")));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(SimilarityIndex::storageDirectory(), folder);
        auto saved = index->persist();
        QVERIFY(finishes(saved));
        QCOMPARE(saved.result(), QDir(folder).filePath(name + QStringLiteral(".dat")));
        QCOMPARE(index->storedIndexURL(), std::optional(saved.result()));
        QVERIFY(QFile::remove(saved.result()));
    }

    void persistIntoAMissingFolderFails()
    {
        LogCapture log;
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4));
        log.clear();
        auto saved = index->persist(QStringLiteral("/nonexistent/folder"));
        QVERIFY(finishes(saved));
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, saved.waitForFinished());
        QVERIFY(log.lines().isEmpty());
    }

    void recordsOfAnotherProviderAreEmbeddedAgain()
    {
        QTemporaryDir folder;
        const auto writer = createIndex(std::make_shared<FakeEmbeddings>(1536));
        writer->setIndexItems(records(3, 1536));
        QVERIFY(finishes(writer->persist(folder.path())));

        auto provider = std::make_shared<FakeEmbeddings>(512);
        const auto index = createIndex(provider);
        auto restored = index->restore(folder.path());
        QVERIFY(finishes(restored));
        QCOMPARE(idsOf(index->indexItems()), (QStringList{"old0", "old1", "old2"}));
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(index->indexItems().cbegin(), index->indexItems().cend(),
                                             [](const Item& item) { return item.embedding.size() == 512; }),
                                 30000);
        QCOMPARE(index->indexItems().at(1).embedding, provider->vectorFor(QStringLiteral("old text 1")));
    }

    // A failed re-embedding keeps the stored vector (for the next launch to try again) instead of zeros, and a
    // provider that could not even embed "Test sentence" leaves every stored vector as it was.
    void failedReembeddingKeepsTheStoredVector_data()
    {
        QTest::addColumn<bool>("failedAtCreation");
        QTest::newRow("provider fails at restore") << false;
        QTest::newRow("provider failed at creation") << true;
    }

    void failedReembeddingKeepsTheStoredVector()
    {
        QFETCH(bool, failedAtCreation);
        QTemporaryDir folder;
        const auto writer = createIndex(std::make_shared<FakeEmbeddings>(16));
        writer->setIndexItems(records(3, 16));
        QVERIFY(finishes(writer->persist(folder.path())));

        auto provider = std::make_shared<FakeEmbeddings>(8);
        provider->setFailing(failedAtCreation);
        const auto index = createIndex(provider);
        provider->setFailing(true);
        auto restored = index->restore(folder.path());
        QVERIFY(finishes(restored));
        QTRY_COMPARE(index->indexItems(), records(3, 16));
        auto saved = index->persist(folder.path());
        QVERIFY(finishes(saved));
        QCOMPARE(BinaryStore().read(saved.result()), records(3, 16));
    }

    // "OldQuillwork.dat" also contains the name, but the exact "Quillwork.dat" is the one restored (and so the
    // one the next save replaces).
    void exactFileNameFirst()
    {
        QCOMPARE(SimilarityIndex::bestFileMatch({"/m/OldQuillwork.dat", "/m/Quillwork.dat"}, "Quillwork"),
                 std::optional<QString>("/m/Quillwork.dat"));
        QCOMPARE(SimilarityIndex::bestFileMatch({"/m/OldQuillwork.dat", "/m/notes.dat"}, "Quillwork"),
                 std::optional<QString>("/m/OldQuillwork.dat"));
        QCOMPARE(SimilarityIndex::bestFileMatch({"/m/quillwork.dat"}, "Quillwork"), std::nullopt);

        QTemporaryDir folder;
        BinaryStore store;
        store.write(records(1, 4, QStringLiteral("older")), folder.path(), QStringLiteral("OldQuillwork"));
        store.write(records(2, 4), folder.path(), QStringLiteral("Quillwork"));
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4));
        auto restored = index->restore(folder.path());
        QVERIFY(finishes(restored));
        QCOMPARE(idsOf(index->indexItems()), (QStringList{"old0", "old1"}));
    }

    // A folder the user may write but not list (mode 0300) still has its memory file read, so the next save
    // keeps its records instead of replacing them.
    void aFolderThatCannotBeListedKeepsItsFile()
    {
        QTemporaryDir folder;
        BinaryStore().write(records(3, 4), folder.path(), QStringLiteral("Quillwork"));
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(BinaryStore().storedIndexFiles(folder.path()).isEmpty());
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4));
        QVERIFY(finishes(index->restore(folder.path())));
        QCOMPARE(idsOf(index->indexItems()), (QStringList{"old0", "old1", "old2"}));
        QVERIFY(finishes(index->insert(QStringLiteral("new"), QStringLiteral("new text"), {})));
        auto written = index->persist(folder.path());
        QVERIFY(finishes(written));
        const QString saved = written.result();
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(idsOf(BinaryStore().read(saved)), (QStringList{"old0", "old1", "old2", "new"}));
    }

    // A save asked for while the memory file is still being read waits for its records: it never writes a file
    // that lacks them, and the restore's caller still gets what was read.
    void saveDuringRestoreKeepsTheStoredRecords()
    {
        QTemporaryDir folder;
        auto store = std::make_shared<GatedStore>();
        store->open();
        const auto writer = createIndex(std::make_shared<FakeEmbeddings>(4), store);
        writer->setIndexItems(records(3, 4));
        QVERIFY(finishes(writer->persist(folder.path())));

        auto gated = std::make_shared<GatedStore>();
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4), gated);
        QFuture<qsizetype> restored =
            continueOn(index.get(), index->restore(folder.path())).then([](const RestoredItems& items) {
                return items ? items->size() : qsizetype(-1);
            });
        QVERIFY(finishes(index->insert(QStringLiteral("new"), QStringLiteral("new text"), {})));
        auto saved = index->persist(folder.path());
        QTRY_COMPARE(gated->readersAtTheGate(), 1); // the restore is held
        QCoreApplication::processEvents();
        QVERIFY(!saved.isFinished());
        gated->open();
        QVERIFY(finishes(saved));
        QVERIFY(finishes(restored));
        QCOMPARE(restored.result(), 3);
        QCOMPARE(idsOf(BinaryStore().read(saved.result())), (QStringList{"new", "old0", "old1", "old2"}));
    }

    // A wipe or a removal made while the file is still being read is not undone by the records read.
    void wipeOrRemovalDuringRestoreStays_data()
    {
        QTest::addColumn<bool>("wipe");
        QTest::newRow("wipe") << true;
        QTest::newRow("removal") << false;
    }

    void wipeOrRemovalDuringRestoreStays()
    {
        QFETCH(bool, wipe);
        QTemporaryDir folder;
        BinaryStore().write(records(3, 4), folder.path(), QStringLiteral("Quillwork"));
        auto gated = std::make_shared<GatedStore>();
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4), gated);
        auto restored = index->restore(folder.path());
        if (wipe)
            index->setIndexItems({});
        else
            index->remove(QStringLiteral("old1"));
        gated->open();
        QVERIFY(finishes(restored));
        QCOMPARE(idsOf(index->indexItems()), (wipe ? QStringList() : QStringList{"old0", "old2"}));
        auto saved = index->persist(folder.path());
        QVERIFY(finishes(saved));
        QCOMPARE(idsOf(BinaryStore().read(saved.result())), idsOf(index->indexItems()));
    }

    // A save that waited for a restore which then failed fails too: the unreadable file is not saved over.
    void saveAfterAFailedRestoreLeavesTheFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Quillwork.dat"));
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not an xz stream");
        damaged.close();
        auto gated = std::make_shared<GatedStore>();
        const auto index = createIndex(std::make_shared<FakeEmbeddings>(4), gated);
        QFuture<void> restored =
            continueOn(index.get(), index->restore(folder.path())).then([](const RestoredItems&) {});
        auto saved = index->persist(folder.path());
        gated->open();
        QVERIFY(finishes(restored));
        QVERIFY(finishes(saved));
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, restored.waitForFinished());
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, saved.waitForFinished());
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), QByteArray("not an xz stream"));
    }
};

QUILLWORK_TEST_MAIN_HONOURING_FILE_PERMISSIONS(PersistenceTest)
#include "tst_persistence.moc"
