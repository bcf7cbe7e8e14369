#include "app/LaunchAtLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
        // The Exec line is a string value: a reader first turns "\\" into "\", then reads the quoted argument.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillwork"
                               << "Exec=\"/usr/bin/quillwork\"";
        QTest::newRow("space and dollar") << "/opt/quill work/a$b/quillwork"
                                          << "Exec=\"/opt/quill work/a\\\\$b/quillwork\"";
        QTest::newRow("dollar and quote") << "/tmp/a$b\"c"
                                          << "Exec=\"/tmp/a\\\\$b\\\\\"c\"";
        QTest::newRow("percent") << "/tmp/100%/quillwork"
                                 << "Exec=\"/tmp/100%%/quillwork\"";
        QTest::newRow("backslash and backtick") << "/tmp/a\\b`c"
                                                << "Exec=\"/tmp/a\\\\\\\\b\\\\`c\"";
        QTest::newRow("line break") << "/tmp/a\nb"
                                    << "Exec=\"/tmp/a\\nb\"";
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

    // A desktop reads the entry (GLib's reader, as GNOME's and Xfce's sessions do) and starts the program it names,
    // from a folder whose name holds a space and a dollar sign.
    void aDesktopStartsTheProgramOfTheEntry()
    {
        const QString folder = m_config->path() + QStringLiteral("/quill work/a$b");
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/quillwork");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho started > \"$0.started\"\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

        const LaunchAtLogin launch(QStringLiteral("test.app"), program);
        QVERIFY(launch.setEnabled(true));
        QProcess desktop;
        desktop.setProcessChannelMode(QProcess::MergedChannels);
        desktop.start(QStringLiteral("gio"), {QStringLiteral("launch"), launch.entryPath()});
        QVERIFY(desktop.waitForFinished(60000));
        QVERIFY2(desktop.exitCode() == 0, desktop.readAll().constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(program + QStringLiteral(".started")), 30000);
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
