#include "app/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;

// The instances of one user meet in the user's runtime folder; here a temporary one.
class SingleInstanceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theFirstStartIsTheInstance();
    void aSecondStartAsksForTheMenuAndGivesWay();
    void aCrashedInstancesSocketIsTakenOver();
    void theSocketIsTheUsersOnly();

private:
    QTemporaryDir m_runtime;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(SingleInstance::socketPath().startsWith(m_runtime.path()));
}

void SingleInstanceTest::theFirstStartIsTheInstance()
{
    SingleInstance first;
    QVERIFY(first.claim());
    QVERIFY(QFile::exists(SingleInstance::socketPath()));
}

void SingleInstanceTest::aSecondStartAsksForTheMenuAndGivesWay()
{
    SingleInstance first;
    QVERIFY(first.claim());
    QSignalSpy menuRequested(&first, &SingleInstance::menuRequested);
    SingleInstance second;
    QVERIFY(!second.claim());
    QTRY_COMPARE(menuRequested.size(), 1);
    SingleInstance third;
    QVERIFY(!third.claim());
    QTRY_COMPARE(menuRequested.size(), 2);
}

void SingleInstanceTest::aCrashedInstancesSocketIsTakenOver()
{
    {
        QFile leftOver(SingleInstance::socketPath());
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
    }
    SingleInstance next;
    QVERIFY(next.claim());
    QSignalSpy menuRequested(&next, &SingleInstance::menuRequested);
    SingleInstance another;
    QVERIFY(!another.claim());
    QTRY_COMPARE(menuRequested.size(), 1);
}

void SingleInstanceTest::theSocketIsTheUsersOnly()
{
    SingleInstance instance;
    QVERIFY(instance.claim());
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(SingleInstance::socketPath()) & others, QFileDevice::Permissions());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
