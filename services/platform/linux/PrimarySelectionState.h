#pragma once

#include <QString>

#include <optional>

namespace quillwork {

// What the X server said of the PRIMARY selection and of the user's presses since Quillwork began to watch.
// Applications set PRIMARY when the user selects, and several (Chromium, Firefox, KDE's editor) keep it after the
// selection is gone: PRIMARY stands for a selection that exists now only when its owner set it after the user's
// last key or button press, the press of the shortcut itself aside. Any later press may have moved the caret.
struct PrimarySelectionState {
    // False where the server offers no way to watch (no XFixes or no XInput 2.2): nothing is confirmed then.
    bool watching = false;
    // The window that owns PRIMARY; 0 when nobody does.
    quint32 owner = 0;
    // Counts every change of owner (also an owner that sets it again), to tell a later state from an earlier one.
    quint64 ownerChanges = 0;
    // Every key and button press seen, modifier keys and the wheel aside.
    quint64 presses = 0;
    // Since the owner last set PRIMARY; meaningless until ownerSetWhileWatching.
    int keyPressesSinceSet = 0;
    int buttonPressesSinceSet = 0;
    // PRIMARY was set while watching: one set before that has no known age.
    bool ownerSetWhileWatching = false;

    // Whether PRIMARY holds what the user of the window, an application of the X client given by clientBits,
    // selects now: set by that application after every press but the one of the shortcut.
    bool confirmsSelectionOf(quint32 window, quint32 clientBits) const;
    // Nothing pressed and PRIMARY not set again since the earlier state.
    bool unchangedSince(const PrimarySelectionState& earlier) const;

    // Updates from the server's reports, in the order it sent them.
    void ownerSet(quint32 newOwner);
    void keyPressed();
    void buttonPressed();
};

// PRIMARY as read for one window: the state, and the text when the state confirms it as that window's selection now.
struct PrimarySelection {
    PrimarySelectionState state;
    std::optional<QString> text;
};

} // namespace quillwork
