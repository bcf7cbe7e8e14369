#include "services/platform/linux/X11ClipboardTextReader.h"

#include "services/platform/linux/X11SelectionWorker.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace quillwork {

std::unique_ptr<X11ClipboardTextReader> X11ClipboardTextReader::open()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) {
        return nullptr;
    }
    std::unique_ptr<X11SelectionWorker> selections = X11SelectionWorker::open(DisplayString(x11->display()));
    if (!selections) {
        return nullptr;
    }
    return std::unique_ptr<X11ClipboardTextReader>(new X11ClipboardTextReader(std::move(selections)));
}

X11ClipboardTextReader::X11ClipboardTextReader(std::unique_ptr<X11SelectionWorker> selections)
    : m_selections(std::move(selections))
{}

X11ClipboardTextReader::~X11ClipboardTextReader() = default;

QFuture<ClipboardText> X11ClipboardTextReader::readText()
{
    return m_selections->clipboardText(maximumBytes);
}

} // namespace quillwork
