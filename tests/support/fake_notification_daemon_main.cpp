// Stand-alone fake notification service for trying the program by hand or from scripts: takes
// org.freedesktop.Notifications on the session bus and prints one line per call it receives.
#include "tests/support/FakeNotificationDaemon.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTextStream>

using quillwork::testing::FakeNotificationDaemon;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    FakeNotificationDaemon daemon;
    if (!daemon.registerOn(QDBusConnection::sessionBus())) {
        QTextStream(stderr)
            << "fake_notification_daemon: cannot take org.freedesktop.Notifications on the session bus\n";
        return 1;
    }
    QObject::connect(&daemon, &FakeNotificationDaemon::notified, &application,
                     [&out](const FakeNotificationDaemon::Notification& notification) {
                         out << "Notify " << notification.id << " summary=" << notification.summary
                             << " body=" << notification.body << Qt::endl;
                     });
    QObject::connect(&daemon, &FakeNotificationDaemon::closed, &application,
                     [&out](uint id) { out << "CloseNotification " << id << Qt::endl; });
    out << "ready" << Qt::endl;
    return application.exec();
}
