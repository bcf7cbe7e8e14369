#pragma once

#include "tests/support/FakeKeyring.h"

#include <QDBusObjectPath>
#include <QMap>

namespace quillwork::testing {

// The desktop's Secret Service (org.freedesktop.secrets) as a keyring, speaking as much of its D-Bus interface as
// libsecret uses to look up, store and clear a password: plain sessions, the default collection and its items, and
// prompts. Its refusal is a locked collection whose unlock prompt the user dismisses. Entries are items with the
// attributes QtKeychain gives a text password, named by the program's keyring service name and the key.
class FakeSecretService final : public FakeKeyring {
public:
    FakeSecretService();

    // Takes the service's name on the bus; false when another owner holds it.
    bool registerOn(QDBusConnection bus);
    // Until userUnlocks() (or a reset), the collection is locked and its unlock prompt waits for the user.
    void lockUntilTheUserAnswers();
    // The user unlocks the collection: every prompt waiting for the user completes.
    void userUnlocks();

private:
    struct Item {
        QMap<QString, QString> attributes;
        QString label;
        QByteArray secret;
    };

    void answer(const QDBusMessage& message, const QDBusConnection& connection, Answer answer) override;
    void startAfresh() override;

    QDBusMessage answerService(const QDBusMessage& message, bool locked);
    QDBusMessage answerCollection(const QDBusMessage& message, bool locked);
    QDBusMessage answerItem(const QDBusMessage& message, int id, bool locked);
    QDBusMessage answerProperties(const QDBusMessage& message, bool locked) const;
    QVariantMap properties(const QString& path, bool locked) const;
    // A prompt the user will dismiss once it is shown.
    QString newPrompt();
    void showPrompt(const QDBusMessage& message, const QDBusConnection& connection);
    QStringList itemsMatching(const QMap<QString, QString>& attributes) const;
    static int itemId(const QString& path);

    // All under m_mutex.
    QMap<int, Item> m_items; // by the number in their path
    int m_nextItem = 1;
    int m_nextObject = 1; // sessions and prompts
    bool m_waitingForTheUser = false;
    QHash<QString, QList<QDBusObjectPath>> m_unlockPrompts; // what each prompt unlocks
    QStringList m_heldPrompts;                              // shown, waiting for the user
    QString m_connectionName;                               // where the held prompts were shown
};

} // namespace quillwork::testing
