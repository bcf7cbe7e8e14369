#pragma once

#include "app/ShortcutName.h"

#include <QKeySequenceEdit>

namespace quillwork {

class GlobalShortcuts;

// Records the combination of one global shortcut: the user clicks, presses the new combination, and it is stored
// and grabbed at once; the clear button removes the shortcut. Shows the stored combination in Linux notation.
class ShortcutRecorder final : public QKeySequenceEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutRecorder)

public:
    ShortcutRecorder(GlobalShortcuts& shortcuts, ShortcutName name, QWidget* parent = nullptr);

    // The text the field shows ("Super+Alt+T", empty without a shortcut).
    QString shownText() const;

private:
    void store();
    void showStored();

    GlobalShortcuts& m_shortcuts;
    ShortcutName m_name;
    bool m_showing = false;
};

} // namespace quillwork
