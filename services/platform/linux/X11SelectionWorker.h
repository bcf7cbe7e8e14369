#pragma once

#include "services/platform/ClipboardText.h"
#include "services/platform/linux/ClipboardSnapshot.h"
#include "services/platform/linux/PrimarySelectionState.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillwork {

// The X selections on a connection and a thread of Quillwork's own, so that a selection owner that answers slowly,
// or never, cannot hold up the user interface. It watches who owns PRIMARY and the user's presses (XFixes and raw
// XInput 2 events), reads PRIMARY's text and copies the clipboard, each read bounded in time and size.
class X11SelectionWorker final {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<X11SelectionWorker> open(const QByteArray& displayName);
    ~X11SelectionWorker();
    X11SelectionWorker(const X11SelectionWorker&) = delete;
    X11SelectionWorker& operator=(const X11SelectionWorker&) = delete;

    // The state once every event the server sent before this call has been seen.
    QFuture<PrimarySelectionState> primaryState();
    // The state, with PRIMARY's text when the state confirms it as the window's selection now; no text either when
    // its owner does not deliver it in time.
    QFuture<PrimarySelection> primarySelectionOf(quint32 window);
    // Every format of the clipboard that delivers data; what is too large or too slow is named as left out.
    QFuture<ClipboardSnapshot> clipboardSnapshot();
    // The clipboard's text, up to maxBytes of UTF-8.
    QFuture<ClipboardText> clipboardText(qsizetype maxBytes);

private:
    class Thread;
    explicit X11SelectionWorker(std::unique_ptr<Thread> thread);
    template <typename T> QFuture<T> onThread(std::function<T(Thread&)> work);

    std::unique_ptr<Thread> m_thread;
};

} // namespace quillwork
