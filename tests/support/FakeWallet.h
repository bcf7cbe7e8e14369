#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QStringList>

#include <cstdint>

namespace quillwork::testing {

// KDE's wallet service as a keyring: every call is recorded, and either left without an answer (a wallet that asks
// the user a question before it answers), refused at once, or answered from `entries` as an open wallet does.
// Registered on a bus, it is the keyring QtKeychain talks to in a session that says it is KDE's
// (XDG_CURRENT_DESKTOP=KDE, KDE_SESSION_VERSION=5).
class FakeWallet final : public QDBusVirtualObject {
public:
    enum class Answer : std::uint8_t { never, refusal, fromEntries };

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls.append(message.member());
        if (answer == Answer::refusal) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("No wallet")));
        } else if (answer == Answer::fromEntries) {
            connection.send(answerFromEntries(message));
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

    // "folder/key" to the password kept under it; a program's folder is its keyring service name.
    static QString entryName(const QString& folder, const QString& key) { return folder + QLatin1Char('/') + key; }

    QStringList calls;
    Answer answer = Answer::never;
    QHash<QString, QString> entries;

private:
    // The few calls a password read or write makes, with the wallet open at once (handle 1).
    QDBusMessage answerFromEntries(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        const auto entry = [&arguments] { return entryName(arguments.at(1).toString(), arguments.at(2).toString()); };
        const QString member = message.member();
        if (member == QLatin1String("networkWallet")) {
            return message.createReply(QStringLiteral("kdewallet"));
        }
        if (member == QLatin1String("open")) {
            return message.createReply(1);
        }
        if (member == QLatin1String("entryType")) {
            return message.createReply(entries.contains(entry()) ? passwordEntryType : unknownEntryType);
        }
        if (member == QLatin1String("readPassword")) {
            return message.createReply(entries.value(entry()));
        }
        if (member == QLatin1String("writePassword")) {
            entries.insert(entry(), arguments.at(3).toString());
            return message.createReply(0);
        }
        if (member == QLatin1String("removeEntry")) {
            entries.remove(entry());
            return message.createReply(0);
        }
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    static constexpr int unknownEntryType = 0;
    static constexpr int passwordEntryType = 1;
};

} // namespace quillwork::testing
