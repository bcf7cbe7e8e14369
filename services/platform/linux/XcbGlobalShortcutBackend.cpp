#include "services/platform/linux/XcbGlobalShortcutBackend.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>

namespace quillwork {

namespace {

constexpr quint8 xcbBadAccess = 10;
// Caps Lock and Num Lock change the state of every key event; a grab must hold in each of their combinations.
constexpr std::array<quint16, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 lockMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

quint16 modifierMaskFor(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & Qt::MetaModifier) {
        mask |= XCB_MOD_MASK_4; // Super in the keymaps of X servers and XWayland
    }
    return mask;
}

xcb_keysym_t keysymFor(Qt::Key key)
{
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        // X names letters by their lower-case keysym; Qt by the upper-case character.
        return QChar(key).toLower().unicode();
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        return 0xffbe + (key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return 0;
    }
}

} // namespace

bool XcbGlobalShortcutBackend::isSupportedHere()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection();
}

XcbGlobalShortcutBackend::XcbGlobalShortcutBackend(QObject* parent)
    : GlobalShortcutBackend(parent)
    , m_keySymbols(nullptr, xcb_key_symbols_free)
{
    Q_ASSERT(isSupportedHere());
    m_connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_keySymbols.reset(xcb_key_symbols_alloc(m_connection));
    qGuiApp->installNativeEventFilter(this);
}

XcbGlobalShortcutBackend::~XcbGlobalShortcutBackend()
{
    qGuiApp->removeNativeEventFilter(this);
    for (const Grab& grab : std::as_const(m_grabs)) {
        ungrabKeys(grab.keycodes, grab.modifierMask);
    }
    xcb_flush(m_connection);
}

QList<quint8> XcbGlobalShortcutBackend::keycodesFor(Qt::Key key) const
{
    QList<quint8> keycodes;
    const xcb_keysym_t keysym = keysymFor(key);
    if (keysym == 0) {
        return keycodes;
    }
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_keySymbols.get(), keysym);
    for (xcb_keycode_t* keycode = found; keycode && *keycode != XCB_NO_SYMBOL; ++keycode) {
        keycodes.append(*keycode);
    }
    free(found);
    return keycodes;
}

GlobalShortcutBackend::GrabResult XcbGlobalShortcutBackend::grab(QKeyCombination combination)
{
    const QList<quint8> keycodes = keycodesFor(combination.key());
    if (keycodes.isEmpty()) {
        return GrabResult::unsupported;
    }
    const quint16 modifierMask = modifierMaskFor(combination.keyboardModifiers());
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 keycode : keycodes) {
        for (const quint16 variant : lockVariants) {
            // owner_events off: with it on, a combination pressed while one of our own windows has the focus
            // would be reported to that window instead of the root, and the shortcut would not act.
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, modifierMask | variant, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool taken = false;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            taken = taken || error->error_code == xcbBadAccess;
            free(error);
        }
    }
    if (taken) {
        // Half a grab would fire only in some Caps Lock or Num Lock states: give back what we got. Ungrabbing a
        // combination another client holds does not touch its grab.
        ungrabKeys(keycodes, modifierMask);
        return GrabResult::taken;
    }
    m_grabs.append({combination, keycodes, modifierMask});
    return GrabResult::grabbed;
}

void XcbGlobalShortcutBackend::ungrab(QKeyCombination combination)
{
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        if (it->combination == combination) {
            ungrabKeys(it->keycodes, it->modifierMask);
            m_grabs.erase(it);
            break;
        }
    }
    if (m_pressedCombination == combination) {
        m_pressedKeycode = -1;
    }
    xcb_flush(m_connection);
}

void XcbGlobalShortcutBackend::ungrabKeys(const QList<quint8>& keycodes, quint16 modifierMask)
{
    for (const quint8 keycode : keycodes) {
        for (const quint16 variant : lockVariants) {
            xcb_ungrab_key(m_connection, keycode, m_root, modifierMask | variant);
        }
    }
}

bool XcbGlobalShortcutBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* keyEvent = static_cast<const xcb_key_press_event_t*>(message);
    if (keyEvent->event != m_root) {
        return false;
    }
    if (type == XCB_KEY_PRESS) {
        const quint16 state = keyEvent->state & ~lockMask;
        for (const Grab& grab : std::as_const(m_grabs)) {
            if (grab.modifierMask == state && grab.keycodes.contains(keyEvent->detail)) {
                m_pressedKeycode = keyEvent->detail;
                m_pressedCombination = grab.combination;
                return true;
            }
        }
        return false;
    }
    if (keyEvent->detail != m_pressedKeycode) {
        return false;
    }
    m_pressedKeycode = -1;
    Q_EMIT released(m_pressedCombination);
    return true;
}

} // namespace quillwork
