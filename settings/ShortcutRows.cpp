#include "settings/ShortcutRows.h"

#include "app/AppSettings.h"
#include "app/GlobalShortcuts.h"
#include "settings/SettingsStyle.h"
#include "settings/ShortcutRecorder.h"
#include "widgets/IconButtonName.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillwork {

ShortcutRows::ShortcutRows(GlobalShortcuts& shortcuts, AppSettings& appSettings, QWidget* parent)
    : QWidget(parent)
    , m_shortcuts(shortcuts)
    , m_appSettings(appSettings)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!m_shortcuts.isAvailable()) {
        m_unavailable = new QLabel(tr("Global shortcuts need an X11 session (or XWayland). This desktop does not pass "
                                      "them to Quillwork, so they are off; use the tray menu instead."),
                                   this);
        m_unavailable->setWordWrap(true);
        SettingsStyle::setTextColour(m_unavailable, SettingsStyle::orange());
        outer->addWidget(m_unavailable);
        return;
    }
    // Centred across the tab, the rows lined up on their right ends.
    outer->addStretch(1);
    m_grid = new QGridLayout;
    outer->addLayout(m_grid);
    outer->addStretch(1);

    addRow(ShortcutName::cleanText, tr("Clean text:"));
    addRow(ShortcutName::memorize, tr("Memorize:"));
    addRow(ShortcutName::dictate, tr("Dictate:"));
    addRow(ShortcutName::screenshot, tr("Screenshot:"));
    addRow(ShortcutName::recall, tr("Recall:"));
    refresh();
    connect(&m_shortcuts, &GlobalShortcuts::takenChanged, this, &ShortcutRows::showTaken);
}

void ShortcutRows::addRow(ShortcutName name, const QString& label)
{
    QGridLayout* grid = m_grid;
    const int row = grid->rowCount();

    auto* title = new QLabel(label, this);
    auto* recorder = new ShortcutRecorder(m_shortcuts, name, this);
    title->setBuddy(recorder);
    // The label names the recorder; a screen reader is given the field inside it.
    if (auto* field = recorder->findChild<QLineEdit*>()) {
        field->setAccessibleName(label);
        nameClearButton(*field);
    }
    recorder->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Super+Shift+Alt+M")) + 40);

    auto* reset = new QPushButton(GlobalShortcuts::displayText(QKeySequence(defaultShortcut(name))), this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    reset->setFont(mono);
    reset->setToolTip(tr("Back to the default combination"));
    reset->setAccessibleName(tr("Back to %1").arg(reset->text()));
    connect(reset, &QPushButton::clicked, this, [this, name] { m_shortcuts.reset(name); });

    auto* taken = new QLabel(tr("Another program holds this combination."), this);
    SettingsStyle::setTextColour(taken, SettingsStyle::red());
    QFont small = taken->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    taken->setFont(small);

    // Why the last combination pressed was refused; the field's accessible description says the same.
    auto* refused = new QLabel(this);
    refused->setWordWrap(true);
    SettingsStyle::setTextColour(refused, SettingsStyle::red());
    refused->setFont(small);
    refused->hide();
    connect(recorder, &ShortcutRecorder::refusalChanged, refused, [refused](const QString& refusal) {
        refused->setText(refusal);
        refused->setVisible(!refusal.isEmpty());
    });

    grid->addWidget(title, row, 0, Qt::AlignRight);
    grid->addWidget(recorder, row, 1);
    grid->addWidget(reset, row, 2);
    grid->addWidget(taken, row + 1, 1, 1, 2);
    grid->addWidget(refused, row + 2, 1, 1, 2);

    m_order.append(name);
    m_titles.insert(name, title);
    m_recorders.insert(name, recorder);
    m_resetButtons.insert(name, reset);
    m_takenNotes.insert(name, taken);
    m_refusalNotes.insert(name, refused);
    showTaken(name);
}

void ShortcutRows::refresh()
{
    const bool dictateShown = !m_appSettings.availableAudioModels(allCases<AudioModel>()).isEmpty();
    const bool screenshotShown = !m_appSettings.availableVisionModels(allCases<VisionModel>()).isEmpty();
    for (const ShortcutName name : std::as_const(m_order)) {
        const bool shown =
            (name != ShortcutName::dictate || dictateShown) && (name != ShortcutName::screenshot || screenshotShown);
        m_titles.value(name)->setVisible(shown);
        m_recorders.value(name)->setVisible(shown);
        m_resetButtons.value(name)->setVisible(shown);
        m_takenNotes.value(name)->setVisible(shown && m_shortcuts.isTaken(name));
    }
}

QList<ShortcutName> ShortcutRows::shownRows() const
{
    QList<ShortcutName> shown;
    for (const ShortcutName name : m_order) {
        if (!m_recorders.value(name)->isHidden())
            shown.append(name);
    }
    return shown;
}

void ShortcutRows::showTaken(ShortcutName name)
{
    if (QLabel* note = m_takenNotes.value(name))
        note->setVisible(!m_recorders.value(name)->isHidden() && m_shortcuts.isTaken(name));
}

} // namespace quillwork
