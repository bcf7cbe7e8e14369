#include "memory/MemorizeOutcome.h"

#include <QTest>

using namespace quillwork;
using Status = MemorizeOutcome::Status;

Q_DECLARE_METATYPE(quillwork::MemorizeOutcome::Status)

class tst_MemorizeOutcome final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ofAdd_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("wiped");
        QTest::addColumn<Status>("status");
        QTest::newRow("stored") << 2 << 0 << 0 << false << false << Status::remembered;
        QTest::newRow("already remembered") << 0 << 2 << 0 << false << false << Status::remembered;
        QTest::newRow("some failed, some stored") << 1 << 0 << 1 << false << false << Status::remembered;
        QTest::newRow("every chunk failed") << 0 << 0 << 2 << false << false << Status::notEmbedded;
        QTest::newRow("only blank chunks") << 0 << 0 << 0 << false << false << Status::nothingToRemember;
        QTest::newRow("memory not loaded") << 0 << 0 << 0 << true << false << Status::memoryUnavailable;
        QTest::newRow("wiped meanwhile") << 1 << 0 << 0 << false << true << Status::wiped;
    }
    void ofAdd()
    {
        QFETCH(int, stored);
        QFETCH(int, duplicates);
        QFETCH(int, failed);
        QFETCH(bool, unavailable);
        QFETCH(bool, wiped);
        QFETCH(Status, status);
        AddResult added;
        added.stored = stored;
        added.duplicates = duplicates;
        added.failed = failed;
        added.memoryUnavailable = unavailable;
        added.wiped = wiped;
        const MemorizeOutcome outcome = MemorizeOutcome::ofAdd(added);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.errorMessage().has_value(), status != Status::remembered);
    }

    void aFailedSaveNamesTheStoresError()
    {
        MemorizeOutcome outcome;
        outcome.status = Status::notSaved;
        outcome.saveError = QStringLiteral("The folder /x cannot be made.");
        QCOMPARE(outcome.errorMessage(), std::optional<QString>(QStringLiteral("Unresolved error The folder /x cannot "
                                                                               "be made.")));
    }
};

QTEST_GUILESS_MAIN(tst_MemorizeOutcome)
#include "tst_memorize_outcome.moc"
