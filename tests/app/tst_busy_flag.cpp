#include "app/BusyFlag.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillwork;

class BusyFlagTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setLoadingTakesEffectInCallOrder();
};

void BusyFlagTest::setLoadingTakesEffectInCallOrder()
{
    BusyFlag busy;
    const BusyFlag other;
    QSignalSpy changed(&busy, &BusyFlag::changed);
    busy.setLoading(true);
    QVERIFY(!busy.isLoading()); // after the caller has returned
    busy.setLoading(false);
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QVERIFY(!busy.isLoading());
    busy.setLoading(true);
    QTRY_VERIFY(busy.isLoading());
    QVERIFY(!other.isLoading()); // the flag belongs to the instance
}

QTEST_GUILESS_MAIN(BusyFlagTest)
#include "tst_busy_flag.moc"
