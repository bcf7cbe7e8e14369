#pragma once

#include "services/platform/SelectedTextBackend.h"
#include "services/platform/linux/PrimarySelectionState.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

struct _XDisplay;
struct xcb_connection_t;

namespace quillwork {

// The selection-and-paste road of X11: the user's selection can be read from the PRIMARY selection, and the answer
// is put on the clipboard and pasted with a synthetic Ctrl+V once the user has let go of the shortcut's keys; the
// user's clipboard, with all its formats, is put back once the paste is taken. A paste is one edit in every
// application, so one undo gives the user's text back. Lives on the main thread, where Qt serves the clipboard; the
// selections of other applications are read on a thread of their own.
class X11SelectionWorker;

class X11SelectionPaste final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(X11SelectionPaste)

public:
    // Null where Qt does not run on X11 (or XWayland).
    static std::unique_ptr<X11SelectionPaste> createWhereSupported(QObject* parent = nullptr);
    ~X11SelectionPaste() override;

    // The window that has the keyboard focus (the window manager's active window); 0 when none is known.
    quint32 activeWindow() const;
    // The process that made the window, as it says itself; 0 when it does not say.
    quint32 processOf(quint32 window) const;
    // Terminals take Ctrl+V as a literal key: never paste into them.
    bool isTerminal(quint32 window) const;
    // PRIMARY as the window's selection now (see PrimarySelectionState).
    QFuture<PrimarySelection> primarySelectionOf(quint32 window);
    QFuture<PrimarySelectionState> primaryState();

    // What is known of the place the paste goes to.
    enum class Place {
        // It takes typed text: the application's fetch of the answer after the paste key is the paste, and the
        // user's clipboard is put aside for it and put back once it is taken. Where the paste does not happen once
        // the answer is on the clipboard (the text is never fetched, the window lost the focus), the answer stays.
        takesText,
        // Nothing shows whether it takes text (a browser fetches the answer even for a page that ignores it): the
        // answer is put on the clipboard, the paste key pressed, and the answer left there.
        unconfirmed,
    };

    // Pastes the answer over the window's selection once stillSelected has confirmed that it is still there.
    // selectionChanged when it is not, or the window lost the focus; failed when the application never took the
    // text; pastedClipboardNotWhole when the user's clipboard could be put back only in part; pastedUnconfirmed
    // once the paste key is pressed on an unconfirmed place.
    QFuture<SelectedTextBackend::WriteResult> paste(quint32 window, const QString& answer, Place place,
                                                    const std::function<QFuture<bool>()>& stillSelected);

private:
    X11SelectionPaste(xcb_connection_t* connection, _XDisplay* display, std::unique_ptr<X11SelectionWorker> selections,
                      QObject* parent);

    struct Run;
    void putAnswerOnClipboard(const std::shared_ptr<Run>& run, const QString& answer);
    void waitForReleasedKeys(const std::shared_ptr<Run>& run);
    void pressPasteKey(const std::shared_ptr<Run>& run);
    void waitForTheTextTaken(const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run, SelectedTextBackend::WriteResult result);
    bool modifierKeyIsDown() const;

    // Qt's own X11 connection, and its Xlib display for XTest.
    xcb_connection_t* m_connection;
    _XDisplay* m_display;
    std::unique_ptr<X11SelectionWorker> m_selections;
};

} // namespace quillwork
