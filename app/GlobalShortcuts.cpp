#include "app/GlobalShortcuts.h"

#include "app/ShortcutRule.h"
#include "base/Log.h"
#include "base/SettingsWrite.h"

#include <QSettings>

namespace quillwork {

GlobalShortcuts::GlobalShortcuts(GlobalShortcutBackend& backend, QSettings& settings, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_settings(settings)
{
    connect(&m_backend, &GlobalShortcutBackend::released, this, &GlobalShortcuts::onReleased);
}

GlobalShortcuts::~GlobalShortcuts()
{
    for (const ShortcutName name : allShortcutNames) {
        ungrab(name);
    }
}

void GlobalShortcuts::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_backend.isAvailable()) {
        logLine(QStringLiteral("SHORTCUT> Global shortcuts need an X11 session or XWayland; they are off in this "
                               "session."));
        return;
    }
    if (grabsNow()) {
        for (const ShortcutName name : allShortcutNames) {
            grab(name);
        }
    }
}

bool GlobalShortcuts::grabsNow() const
{
    return m_started && m_suspensions == 0 && m_backend.isAvailable();
}

void GlobalShortcuts::suspend()
{
    if (m_suspensions++ > 0) {
        return;
    }
    for (const ShortcutName name : allShortcutNames) {
        ungrab(name);
    }
}

void GlobalShortcuts::resume()
{
    Q_ASSERT(m_suspensions > 0);
    if (--m_suspensions > 0 || !grabsNow()) {
        return;
    }
    for (const ShortcutName name : allShortcutNames) {
        grab(name);
    }
}

bool GlobalShortcuts::isAvailable() const
{
    return m_backend.isAvailable();
}

bool GlobalShortcuts::isTaken(ShortcutName name) const
{
    return m_taken.contains(name);
}

QString GlobalShortcuts::settingsKey(ShortcutName name)
{
    return QStringLiteral("shortcuts/") + shortcutNameText(name);
}

QKeySequence GlobalShortcuts::shortcut(ShortcutName name) const
{
    const QVariant stored = m_settings.value(settingsKey(name));
    if (!stored.isValid()) {
        return QKeySequence(defaultShortcut(name));
    }
    const QKeySequence sequence = QKeySequence::fromString(stored.toString(), QKeySequence::PortableText);
    if (sequence.isEmpty()) {
        return {};
    }
    // A combination that applications type, edit or give commands with (Ctrl+A, Shift+Q, F5), stored by an older
    // build that took it, would take that key from every application: the default stands in until the user records
    // another.
    if (shortcutRefusal(sequence[0], {})) {
        return QKeySequence(defaultShortcut(name));
    }
    // A global shortcut is one combination: a stored chord keeps only its first step.
    return QKeySequence(sequence[0]);
}

void GlobalShortcuts::setShortcut(ShortcutName name, const QKeySequence& sequence)
{
    ungrab(name);
    m_settings.setValue(settingsKey(name), sequence.isEmpty()
                                               ? QString()
                                               : QKeySequence(sequence[0]).toString(QKeySequence::PortableText));
    writeSettingsNow(m_settings, settingsKey(name));
    if (grabsNow()) {
        grab(name);
    }
    Q_EMIT shortcutChanged(name);
}

void GlobalShortcuts::reset(ShortcutName name)
{
    ungrab(name);
    m_settings.remove(settingsKey(name));
    writeSettingsNow(m_settings, settingsKey(name));
    if (grabsNow()) {
        grab(name);
    }
    Q_EMIT shortcutChanged(name);
}

QString GlobalShortcuts::displayText(ShortcutName name) const
{
    return displayText(shortcut(name));
}

QString GlobalShortcuts::displayText(const QKeySequence& sequence)
{
    if (sequence.isEmpty()) {
        return {};
    }
    const QKeyCombination combination = sequence[0];
    return modifiersText(combination.keyboardModifiers()) +
           QKeySequence(combination.key()).toString(QKeySequence::PortableText);
}

QString GlobalShortcuts::modifiersText(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::MetaModifier) {
        text += QStringLiteral("Super+");
    }
    if (modifiers & Qt::ControlModifier) {
        text += QStringLiteral("Ctrl+");
    }
    if (modifiers & Qt::AltModifier) {
        text += QStringLiteral("Alt+");
    }
    if (modifiers & Qt::ShiftModifier) {
        text += QStringLiteral("Shift+");
    }
    return text;
}

QKeySequence GlobalShortcuts::keyEquivalent(ShortcutName name) const
{
    return shortcut(name);
}

void GlobalShortcuts::grab(ShortcutName name)
{
    const QKeySequence sequence = shortcut(name);
    if (sequence.isEmpty()) {
        setTaken(name, false);
        return;
    }
    switch (m_backend.grab(sequence[0])) {
    case GlobalShortcutBackend::GrabResult::grabbed:
        m_grabbed.insert(name);
        setTaken(name, false);
        break;
    case GlobalShortcutBackend::GrabResult::taken:
        logLine(QStringLiteral("SHORTCUT> shortcut taken: %1 (%2) is held by another program")
                    .arg(shortcutNameText(name), displayText(sequence)));
        setTaken(name, true);
        break;
    case GlobalShortcutBackend::GrabResult::unsupported:
        logLine(QStringLiteral("SHORTCUT> cannot grab %1 (%2) on this keyboard")
                    .arg(shortcutNameText(name), displayText(sequence)));
        setTaken(name, false);
        break;
    }
}

void GlobalShortcuts::ungrab(ShortcutName name)
{
    if (m_grabbed.remove(name)) {
        m_backend.ungrab(shortcut(name)[0]);
    }
}

void GlobalShortcuts::onReleased(QKeyCombination combination)
{
    for (const ShortcutName name : allShortcutNames) {
        if (m_grabbed.contains(name) && shortcut(name)[0] == combination) {
            Q_EMIT activated(name);
            return;
        }
    }
}

void GlobalShortcuts::setTaken(ShortcutName name, bool taken)
{
    const bool wasTaken = m_taken.contains(name);
    if (taken == wasTaken) {
        return;
    }
    if (taken) {
        m_taken.insert(name);
    } else {
        m_taken.remove(name);
    }
    Q_EMIT takenChanged(name);
}

} // namespace quillwork
