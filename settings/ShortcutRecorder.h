#pragma once

#include "app/ShortcutName.h"
#include "app/ShortcutRule.h"

#include <QKeySequenceEdit>

namespace quillwork {

class GlobalShortcuts;

// Records the combination of one global shortcut: the user clicks, presses the new combination, and it is stored
// and grabbed at once; the clear button removes the shortcut. Shows the stored combination in Linux notation, and
// the modifiers held while recording ("Super+Alt+"). A combination that would take an ordinary key or a command
// key (F5) from other applications, or that another of the program's shortcuts has, is refused: the field keeps
// its combination and says why. Tab and Shift+Tab leave the field, Escape keeps it as it was.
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
    // Why the last combination pressed was refused; empty when it was not.
    QString refusal() const { return m_refusal; }

Q_SIGNALS:
    void refusalChanged(const QString& refusal);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void holdShortcuts(bool hold);
    void store();
    void record(QKeyCombination combination);
    void showStored();
    void showText(const QString& text);
    void setRefusal(const QString& refusal);
    static QString refusalText(ShortcutRefusal refusal, const QString& pressed);

    GlobalShortcuts& m_shortcuts;
    ShortcutName m_name;
    bool m_showing = false;
    bool m_holdingShortcuts = false;
    QString m_refusal;
};

} // namespace quillwork
