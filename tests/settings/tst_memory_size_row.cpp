#include "WordCountEmbeddings.h"
#include "memory/SimilarityIndexController.h"
#include "settings/GeneralSettingsView.h"
#include "settings/MemorySizeRow.h"
#include "tests/settings/SettingsFixture.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/LoadingViewBase.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;

namespace {

// A memory in a folder of its own, loaded.
struct Memory {
    QTemporaryDir folder;
    SimilarityIndexController controller{QStringLiteral("Quillwork"),
                                         MemoryModel{std::make_shared<WordCountEmbeddings>(),
                                                     QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                                         folder.path()};
    SimilarityIndexController::IndexPointer index;

    bool load()
    {
        auto loading = controller.index();
        if (!QTest::qWaitFor([&loading] { return loading.isFinished(); }, 10000))
            return false;
        index = loading.result();
        return index != nullptr;
    }
    QString file() const { return folder.path() + QStringLiteral("/Quillwork.dat"); }
};

} // namespace

class TestMemorySizeRow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEmptyMemoryShowsZeroBytesInBold()
    {
        Memory memory;
        QVERIFY(memory.load());
        MemorySizeRow row(memory.controller, memory.index, [](QWidget*) { return true; });
        QCOMPARE(row.sizeText(), QStringLiteral("Memory size: <b>0 Bytes</b>"));
        QCOMPARE(row.wipeButton()->text(), QStringLiteral("Wipe memory"));
    }

    void theSizeFollowsAMemorizeElsewhereAndTheWipe()
    {
        Memory memory;
        QVERIFY(memory.load());
        MemorySizeRow row(memory.controller, memory.index, [](QWidget*) { return true; });
        auto adding = memory.controller.add(QStringLiteral("Quillwork keeps what you memorize on your machine."),
                                            QString(), QStringLiteral("user"));
        QVERIFY(QTest::qWaitFor([&adding] { return adding.isFinished(); }, 10000));
        QTRY_VERIFY(row.sizeText() != QStringLiteral("Memory size: <b>0 Bytes</b>"));
        QVERIFY(row.sizeText().contains(QStringLiteral(" Bytes</b>")) ||
                row.sizeText().contains(QStringLiteral(" KB</b>")));

        QSignalSpy wiped(&row, &MemorySizeRow::wiped);
        row.wipeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(wiped.size(), 1, 30000);
        QCOMPARE(row.sizeText(), QStringLiteral("Memory size: <b>0 Bytes</b>"));
        QVERIFY(memory.index->indexItems().isEmpty());
        // The empty memory is on disk.
        QVERIFY(QFile::exists(memory.file()));
        QVERIFY(row.failureText().isEmpty());
    }

    void cancellingTheQuestionLeavesTheMemory()
    {
        Memory memory;
        QVERIFY(memory.load());
        auto adding =
            memory.controller.add(QStringLiteral("Something worth keeping."), QString(), QStringLiteral("user"));
        QVERIFY(QTest::qWaitFor([&adding] { return adding.isFinished(); }, 10000));
        MemorySizeRow row(memory.controller, memory.index, [](QWidget*) { return false; });
        const QString before = row.sizeText();
        QSignalSpy wiped(&row, &MemorySizeRow::wiped);
        row.wipeButton()->click(); // answered at once, so nothing of a wipe is left to come
        QCoreApplication::sendPostedEvents();
        QCOMPARE(wiped.size(), 0);
        QCOMPARE(row.sizeText(), before);
        QCOMPARE(memory.index->indexItems().size(), 1);
    }

    void aWipeWhoseSaveFailsSaysSo()
    {
        Memory memory;
        QVERIFY(memory.load());
        MemorySizeRow row(memory.controller, memory.index, [](QWidget*) { return true; });
        // The memory's folder is gone and a file stands in its place: the save cannot write.
        QVERIFY(QDir(memory.folder.path()).removeRecursively());
        QFile blocker(memory.folder.path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QSignalSpy wiped(&row, &MemorySizeRow::wiped);
        row.wipeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(wiped.size(), 1, 30000);
        QVERIFY(row.failureText().startsWith(QStringLiteral("The memory was emptied, but saving it failed")));
        QFile::remove(memory.folder.path());
    }

    void theGeneralTabLoadsTheMemoryRow()
    {
        testing::SettingsFixture fixture;
        QTemporaryDir folder;
        fixture.memory = std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            MemoryModel{std::make_shared<WordCountEmbeddings>(), QStringLiteral("NativeEmbeddings"),
                        QStringLiteral("native")},
            folder.path());
        GeneralSettingsView view(fixture.environment());
        view.show();
        auto* block = view.findChild<LoadingViewBase*>();
        QVERIFY(block);
        QTRY_COMPARE(block->state(), LoadingViewBase::State::loaded);
        QVERIFY(view.findChild<MemorySizeRow*>());
        view.hide();
    }
};

QTEST_MAIN(TestMemorySizeRow)
#include "tst_memory_size_row.moc"
