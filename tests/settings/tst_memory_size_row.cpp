#include "WordCountEmbeddings.h"
#include "memory/SimilarityIndexController.h"
#include "settings/GeneralSettingsView.h"
#include "settings/MemorySizeRow.h"
#include "tests/settings/SettingsFixture.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/LoadingViewBase.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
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
        MemorySizeRow row(memory.controller, memory.index, [](QMessageBox&) { return true; });
        QCOMPARE(row.sizeText(), QStringLiteral("Memory size: <b>0 Bytes</b>"));
        QCOMPARE(row.wipeButton()->text(), QStringLiteral("Wipe memory"));
    }

    void theSizeFollowsAMemorizeElsewhereAndTheWipe()
    {
        Memory memory;
        QVERIFY(memory.load());
        MemorySizeRow row(memory.controller, memory.index, [](QMessageBox&) { return true; });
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

    // The wipe goes through the controller, so a memorize under way stores nothing after it and says so.
    void aWipeStopsAMemorizeUnderWay()
    {
        Memory memory;
        QVERIFY(memory.load());
        MemorySizeRow row(memory.controller, memory.index, [](QMessageBox&) { return true; });
        QStringList paragraphs;
        for (int p = 0; p < 8; ++p)
            paragraphs << QStringLiteral("Paragraph %1 says something worth keeping. ").arg(p).repeated(40);
        bool wipedOnce = false;
        QFuture<AddResult> adding =
            memory.controller.add(paragraphs.join(QStringLiteral("\n\n")), QString(), QStringLiteral("user"),
                                  {&memory.controller, [&](int done, int total) {
                                       QVERIFY(total > 2);
                                       if (done == 1 && !wipedOnce) {
                                           wipedOnce = true;
                                           row.wipeButton()->click();
                                       }
                                   }});
        QTRY_VERIFY_WITH_TIMEOUT(adding.isFinished(), 30000);
        QVERIFY(wipedOnce);
        QVERIFY(adding.result().wiped);
        QVERIFY(memory.index->indexItems().isEmpty());
        QCOMPARE(row.sizeText(), QStringLiteral("Memory size: <b>0 Bytes</b>"));
    }

    // What goes is said before it goes, and Return answers Cancel.
    void theQuestionSaysWhatGoesAndDefaultsToCancel()
    {
        Memory memory;
        QVERIFY(memory.load());
        for (const QString& text : {QStringLiteral("First thing."), QStringLiteral("Second thing.")}) {
            auto adding = memory.controller.add(text, QString(), QStringLiteral("user"));
            QVERIFY(QTest::qWaitFor([&adding] { return adding.isFinished(); }, 10000));
        }
        QString said;
        bool cancelIsTheDefault = false;
        MemorySizeRow row(memory.controller, memory.index, [&](QMessageBox& question) {
            said = question.text() + QLatin1Char(' ') + question.informativeText();
            cancelIsTheDefault = question.defaultButton() == question.button(QMessageBox::Cancel);
            return false;
        });
        row.wipeButton()->click();
        QVERIFY2(said.contains(QStringLiteral("All its 2 chunks (")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("cannot be undone")), qPrintable(said));
        QVERIFY(cancelIsTheDefault);
        QCOMPARE(memory.index->indexItems().size(), 2);
    }

    void cancellingTheQuestionLeavesTheMemory()
    {
        Memory memory;
        QVERIFY(memory.load());
        auto adding =
            memory.controller.add(QStringLiteral("Something worth keeping."), QString(), QStringLiteral("user"));
        QVERIFY(QTest::qWaitFor([&adding] { return adding.isFinished(); }, 10000));
        MemorySizeRow row(memory.controller, memory.index, [](QMessageBox&) { return false; });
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
        MemorySizeRow row(memory.controller, memory.index, [](QMessageBox&) { return true; });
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
