// The composition root: wires the Linux platform and the real service addresses into the program's objects.
#include "app/BuildSettings.h"
#include "app/SingleInstance.h"
#include "app/TokenStore.h"
#include "app/linux/NotificationServerCheck.h"
#include "app/ui/QuillworkProgram.h"
#include "services/Analytics.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace quillwork;

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(buildSettings::applicationId));
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim()) {
        return 0;
    }

    TokenStore::instance().load();
    FreedesktopNotificationCenter notificationCenter;
    QuillworkProgram program(analytics(), notificationCenter, [](const AppDelegate::AuthorizationCompletion& done) {
        requestNotificationAuthorization(QDBusConnection::sessionBus(), done);
    });
    QObject::connect(&instance, &SingleInstance::menuRequested, &program.tray(), &TrayIcon::popUpMenu);
    program.start();
    return QApplication::exec();
}
