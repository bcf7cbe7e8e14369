#pragma once

#include "app/ShortcutName.h"

#include <QKeySequenceEdit>

namespace quillwork {

class GlobalShortcuts;

// Records the combination of one global shortcut: the user clicks, presses the new combination, and it is stored
// and grabbed at once; the clear button removes the shortcut. Shows the stored combination in Linux notation.
// While it has the focus the global shortcuts are suspended, so that it receives the combination it records, even
// one that is a shortcut already.
class ShortcutRecorder final : public QKeySequenceEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutRecorder)

public:
    ShortcutRecorder(GlobalShortcuts& shortcuts, ShortcutName name, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    // The text the field shows ("Super+Alt+T", empty without a shortcut).
    QString shownText() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void holdShortcuts(bool hold);
    void store();
    void showStored();

    GlobalShortcuts& m_shortcuts;
    ShortcutName m_name;
    bool m_showing = false;
    bool m_holdingShortcuts = false;
};

} // namespace quillwork
