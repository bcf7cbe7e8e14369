#pragma once

#include "services/platform/SelectedTextBackend.h"

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>

struct _XDisplay;
struct xcb_connection_t;

namespace quillwork {

// The selection-and-paste road of X11, for applications whose text the accessibility bus cannot write: the user's
// selection is read from the PRIMARY selection, and the answer is put on the clipboard and pasted with a
// synthetic Ctrl+V once the user has let go of the shortcut's keys; the user's clipboard, with all its formats,
// is put back afterwards. Lives on the main thread, where Qt serves the clipboard.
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
    // The text of the PRIMARY selection when the application of the window holds it; none otherwise (no
    // selection, or one left over in another application).
    std::optional<QString> primaryTextOf(quint32 window) const;

    // Pastes the answer over the selection that held selectedText in the window. selectionChanged when the window
    // lost the focus or its selection changed meanwhile; failed when the application never took the text.
    QFuture<SelectedTextBackend::WriteResult> paste(quint32 window, const QString& selectedText, const QString& answer);

private:
    X11SelectionPaste(xcb_connection_t* connection, _XDisplay* display, QObject* parent);

    struct Run;
    void waitForReleasedKeys(const std::shared_ptr<Run>& run);
    void pressPasteKey(const std::shared_ptr<Run>& run);
    void waitForTheTextTaken(const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run, SelectedTextBackend::WriteResult result);
    bool modifierKeyIsDown() const;

    // Qt's own X11 connection, and its Xlib display for XTest.
    xcb_connection_t* m_connection;
    _XDisplay* m_display;
};

} // namespace quillwork
