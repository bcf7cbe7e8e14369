#pragma once

#include "app/ShortcutName.h"

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

namespace quillwork {

class AppSettings;
class GlobalShortcuts;
class ShortcutRecorder;

// The shortcut block of the General tab: per global shortcut a recorder and a button that puts the default
// combination back. Where the desktop delivers no global shortcuts it says so instead.
class ShortcutRows final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutRows)

public:
    ShortcutRows(GlobalShortcuts& shortcuts, AppSettings& appSettings, QWidget* parent = nullptr);

    // The rows in their order, as shown now (rows the settings hide are left out).
    QList<ShortcutName> shownRows() const;
    ShortcutRecorder* recorder(ShortcutName name) const { return m_recorders.value(name); }
    QPushButton* resetButton(ShortcutName name) const { return m_resetButtons.value(name); }
    QLabel* unavailableNote() const { return m_unavailable; }
    // The line under a recorder that says why the last combination pressed there was refused.
    QLabel* refusalNote(ShortcutName name) const { return m_refusalNotes.value(name); }

    // Shows the Dictate and Screenshot rows only while a model can serve them.
    void refresh();

private:
    void addRow(ShortcutName name, const QString& label);
    void showTaken(ShortcutName name);

    GlobalShortcuts& m_shortcuts;
    AppSettings& m_appSettings;
    QLabel* m_unavailable = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<ShortcutName> m_order;
    QHash<ShortcutName, QLabel*> m_titles;
    QHash<ShortcutName, ShortcutRecorder*> m_recorders;
    QHash<ShortcutName, QPushButton*> m_resetButtons;
    QHash<ShortcutName, QLabel*> m_takenNotes;
    QHash<ShortcutName, QLabel*> m_refusalNotes;
};

} // namespace quillwork
