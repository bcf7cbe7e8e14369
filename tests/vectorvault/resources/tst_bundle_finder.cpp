#include "vectorvault/resources/BundleFinder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vectorvault;

class BundleFinderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foundBesideTheProgram()
    {
        const QString& bundle = BundleFinder::resourceBundle();
        QCOMPARE(bundle, QDir(QCoreApplication::applicationDirPath()).filePath("Vectorvault_Vectorvault.bundle"));
        QCOMPARE(&BundleFinder::resourceBundle(), &bundle);
        QVERIFY(BundleFinder::resource(QStringLiteral("no_such_resource"), QStringLiteral("txt")).isEmpty());
    }

    // A copy of this program in a folder without the bundle (or with a file of that name) stops with the message.
    void missingBundleStopsTheProcess_data()
    {
        QTest::addColumn<bool>("fileOfThatName");
        QTest::newRow("nothing") << false;
        QTest::newRow("a file, not a folder") << true;
    }

    void missingBundleStopsTheProcess()
    {
        QFETCH(bool, fileOfThatName);
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("lonely"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        if (fileOfThatName) {
            QFile file(folder.filePath(QStringLiteral("Vectorvault_Vectorvault.bundle")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(program, {QStringLiteral("foundBesideTheProgram")});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
        QVERIFY(process.readAll().contains("unable to find bundle named Vectorvault_Vectorvault"));
    }
};

QTEST_GUILESS_MAIN(BundleFinderTest)
#include "tst_bundle_finder.moc"
