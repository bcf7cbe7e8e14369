#pragma once

#include "tests/support/FakeKeyring.h"

namespace quillwork::testing {

// KDE's wallet service as a keyring. Registered on a bus, it is the keyring QtKeychain talks to in a session that
// says it is KDE's (XDG_CURRENT_DESKTOP=KDE, KDE_SESSION_VERSION=5): the library takes that road only when the
// wallet's name comes back at once, so that is answered whatever the wallet does next. Entries are named by the
// wallet folder (the program's keyring service name) and the key.
class FakeWallet final : public FakeKeyring {
public:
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

private:
    void answer(const QDBusMessage& message, const QDBusConnection& connection, Answer answer) override
    {
        if (message.member() == QLatin1String("networkWallet")) {
            connection.send(message.createReply(QStringLiteral("kdewallet")));
        } else if (answer == Answer::refusal) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("No wallet")));
        } else if (answer == Answer::fromEntries) {
            connection.send(answerFromEntries(message));
        }
    }

    // The few calls a password read or write makes, with the wallet open at once (handle 1).
    QDBusMessage answerFromEntries(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        const auto entry = [&arguments] { return entryName(arguments.at(1).toString(), arguments.at(2).toString()); };
        const QString member = message.member();
        if (member == QLatin1String("open")) {
            return message.createReply(1);
        }
        if (member == QLatin1String("entryType")) {
            return message.createReply(m_entries.contains(entry()) ? passwordEntryType : unknownEntryType);
        }
        if (member == QLatin1String("readPassword")) {
            return message.createReply(m_entries.value(entry()));
        }
        if (member == QLatin1String("writePassword")) {
            m_entries.insert(entry(), arguments.at(3).toString());
            return message.createReply(0);
        }
        if (member == QLatin1String("removeEntry")) {
            m_entries.remove(entry());
            return message.createReply(0);
        }
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    static constexpr int unknownEntryType = 0;
    static constexpr int passwordEntryType = 1;
};

} // namespace quillwork::testing
