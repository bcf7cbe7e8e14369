#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

namespace quillwork::testing {

// KDE's wallet service as a keyring that asks the user a question before it answers: every call is recorded and
// left without an answer, or refused at once. Registered on a bus, it is the keyring QtKeychain talks to in a session
// that says it is KDE's (XDG_CURRENT_DESKTOP=KDE, KDE_SESSION_VERSION=5).
class FakeWallet final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls.append(message.member());
        if (refuse) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("No wallet")));
        }
        return true;
    }

    // Takes the wallet service's names on the bus; false when another owner holds one.
    bool registerOn(QDBusConnection bus)
    {
        for (const QString& name : {QStringLiteral("kwalletd5"), QStringLiteral("kwalletd")}) {
            if (!bus.registerVirtualObject(QStringLiteral("/modules/") + name, this) ||
                !bus.registerService(QStringLiteral("org.kde.") + name)) {
                return false;
            }
        }
        return true;
    }
    static void unregisterFrom(QDBusConnection bus)
    {
        for (const QString& name : {QStringLiteral("kwalletd5"), QStringLiteral("kwalletd")}) {
            bus.unregisterService(QStringLiteral("org.kde.") + name);
            bus.unregisterObject(QStringLiteral("/modules/") + name);
        }
    }

    QStringList calls;
    bool refuse = false;
};

} // namespace quillwork::testing
