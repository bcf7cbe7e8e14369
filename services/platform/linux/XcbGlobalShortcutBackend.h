#pragma once

#include "services/platform/GlobalShortcutBackend.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <memory>

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace quillwork {

// Global shortcuts on X11 (and XWayland): passive key grabs on the root window, one per combination and per
// state of Caps Lock and Num Lock, read back in a native event filter.
class XcbGlobalShortcutBackend final : public GlobalShortcutBackend, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XcbGlobalShortcutBackend)

public:
    // The application must run on Qt's xcb platform; see isSupportedHere().
    explicit XcbGlobalShortcutBackend(QObject* parent = nullptr);
    ~XcbGlobalShortcutBackend() override;

    static bool isSupportedHere();

    bool isAvailable() const override { return true; }
    GrabResult grab(QKeyCombination combination) override;
    void ungrab(QKeyCombination combination) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        QKeyCombination combination;
        QList<quint8> keycodes;
        quint16 modifierMask = 0;
    };

    QList<quint8> keycodesFor(Qt::Key key) const;
    void ungrabKeys(const QList<quint8>& keycodes, quint16 modifierMask);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    std::unique_ptr<_XCBKeySymbols, void (*)(_XCBKeySymbols*)> m_keySymbols;
    QList<Grab> m_grabs;
    // The keycode of a grabbed combination that is down: its release often comes without the modifiers.
    int m_pressedKeycode = -1;
    QKeyCombination m_pressedCombination;
};

} // namespace quillwork
