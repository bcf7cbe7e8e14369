#pragma once

#include "services/platform/ClipboardTextReader.h"

#include <memory>

namespace quillwork {

class X11SelectionWorker;

// Reads the clipboard on a connection and a thread of our own, so that a silent owner cannot freeze our windows.
class X11ClipboardTextReader final : public ClipboardTextReader {
public:
    // Null when Qt does not run on an X server, or its display cannot be opened again.
    static std::unique_ptr<X11ClipboardTextReader> open();
    ~X11ClipboardTextReader() override;
    X11ClipboardTextReader(const X11ClipboardTextReader&) = delete;
    X11ClipboardTextReader& operator=(const X11ClipboardTextReader&) = delete;

    QFuture<ClipboardText> readText() override;

private:
    explicit X11ClipboardTextReader(std::unique_ptr<X11SelectionWorker> selections);

    std::unique_ptr<X11SelectionWorker> m_selections;
};

} // namespace quillwork
