#include "app/LaunchAtLogin.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;

class TestLaunchAtLogin final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_config.reset(new QTemporaryDir);
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }

    void writesAndRemovesTheAutostartEntry()
    {
        const LaunchAtLogin launch(QStringLiteral("io.quillwork.Quillwork"),
                                   QStringLiteral("/opt/quill work/bin/quillwork"));
        QCOMPARE(launch.entryPath(), m_config->path() + QStringLiteral("/autostart/io.quillwork.Quillwork.desktop"));
        QVERIFY(!launch.isEnabled());

        QString error;
        QVERIFY2(launch.setEnabled(true, &error), qPrintable(error));
        QVERIFY(launch.isEnabled());
        QFile entry(launch.entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/quill work/bin/quillwork\"\n")));

        QVERIFY(launch.setEnabled(false, &error));
        QVERIFY(!launch.isEnabled());
        QVERIFY(!QFileInfo::exists(launch.entryPath()));
        // Switching off what is already off is no failure.
        QVERIFY(launch.setEnabled(false, &error));
    }

    void quotesTheProgramPath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillwork"
                               << "Exec=\"/usr/bin/quillwork\"";
        QTest::newRow("dollar and quote") << "/tmp/a$b\"c"
                                          << "Exec=\"/tmp/a\\$b\\\"c\"";
        QTest::newRow("percent") << "/tmp/100%/quillwork"
                                 << "Exec=\"/tmp/100%%/quillwork\"";
        QTest::newRow("backslash and backtick") << "/tmp/a\\b`c"
                                                << "Exec=\"/tmp/a\\\\b\\`c\"";
    }

    void quotesTheProgramPath()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const LaunchAtLogin launch(QStringLiteral("test.app"), program);
        QVERIFY(launch.setEnabled(true));
        QFile entry(launch.entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(entry.readAll()).split(u'\n').contains(exec));
    }

    void reportsAFolderThatCannotBeMade()
    {
        // A file where the autostart folder should be.
        QFile blocker(m_config->path() + QStringLiteral("/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const LaunchAtLogin launch(QStringLiteral("test.app"), QStringLiteral("/usr/bin/quillwork"));
        QString error;
        QVERIFY(!launch.setEnabled(true, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!launch.isEnabled());
    }

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launch_at_login.moc"
