#include "app/ui/AppWindow.h"

#include "widgets/AccessibleFactory.h"

#include <QAccessibleWidget>

namespace quillwork {

namespace {

QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String(AppWindow::staticMetaObject.className())) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<AppWindow*>(object), QAccessible::Window);
}

} // namespace

AppWindow::AppWindow()
    : QWidget(nullptr, Qt::Window)
{
    installAccessibleFactory<windowInterface>();
}

} // namespace quillwork
