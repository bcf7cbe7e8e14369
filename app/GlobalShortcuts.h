#pragma once

#include "app/ShortcutName.h"
#include "services/platform/GlobalShortcutBackend.h"

#include <QKeySequence>
#include <QObject>
#include <QSet>

class QSettings;

namespace quillwork {

// The five named shortcuts: their stored combinations (one settings key per name, the default until the user
// records another), their grabs on the desktop, and which of them another program holds. The settings window shows
// isAvailable(), isTaken() and displayText() and records with setShortcut(); menus show keyEquivalent().
class GlobalShortcuts final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalShortcuts)

public:
    GlobalShortcuts(GlobalShortcutBackend& backend, QSettings& settings, QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // Grabs every stored combination; on a desktop without global grabs says so once in the log.
    void start();

    // Whether this desktop delivers global shortcuts at all (X11 or XWayland).
    bool isAvailable() const;
    // Whether another program holds the combination stored for this name.
    bool isTaken(ShortcutName name) const;

    // The stored combination; empty when the user cleared it.
    QKeySequence shortcut(ShortcutName name) const;
    // Stores and grabs a new combination (an empty sequence clears the shortcut).
    void setShortcut(ShortcutName name, const QKeySequence& sequence);
    // Back to the default combination.
    void reset(ShortcutName name);
    // While suspended, no combination is grabbed, so that a shortcut recorder receives the keys it records; each
    // suspend() takes one resume(). Storing a combination meanwhile grabs it on the last resume().
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspensions > 0; }

    // Linux notation for labels: "Super+Alt+T"; empty without a shortcut.
    QString displayText(ShortcutName name) const;
    // What a menu item shows beside its text; empty when the name has no shortcut.
    QKeySequence keyEquivalent(ShortcutName name) const;

    static QString settingsKey(ShortcutName name);
    static QString displayText(const QKeySequence& sequence);
    // The held modifiers in the same notation, each followed by "+" ("Super+Alt+"), as a recorder shows them.
    static QString modifiersText(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // Emitted when the combination of a name is let go of.
    void activated(quillwork::ShortcutName name);
    void shortcutChanged(quillwork::ShortcutName name);
    void takenChanged(quillwork::ShortcutName name);

private:
    void grab(ShortcutName name);
    void ungrab(ShortcutName name);
    void onReleased(QKeyCombination combination);
    void setTaken(ShortcutName name, bool taken);
    bool grabsNow() const;

    GlobalShortcutBackend& m_backend;
    QSettings& m_settings;
    bool m_started = false;
    int m_suspensions = 0;
    QSet<ShortcutName> m_grabbed;
    QSet<ShortcutName> m_taken;
};

} // namespace quillwork
