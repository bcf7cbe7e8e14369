#include "app/WindowOpener.h"

#include <QCoreApplication>

#include <atomic>

namespace quillwork {

namespace {
std::atomic<WindowOpener*> installedOpener{nullptr};
}

void WindowOpener::install(WindowOpener* opener)
{
    installedOpener.store(opener);
}

WindowOpener* WindowOpener::installed()
{
    return installedOpener.load();
}

void WindowOpener::showWindow(const QString& id, const QString& section)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [id, section] {
            if (WindowOpener* opener = installed()) {
                if (section.isEmpty()) {
                    opener->openWindow(id);
                } else {
                    opener->openWindowAt(id, section);
                }
            }
        },
        Qt::QueuedConnection);
}

} // namespace quillwork
