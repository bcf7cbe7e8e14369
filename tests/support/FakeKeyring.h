#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <cstdint>

namespace quillwork::testing {

// A desktop keyring service on a test's bus: every call it receives is recorded, and it either leaves the user's
// answer outstanding for good (a keyring that asks the user a question before it answers), refuses at once, or
// answers from its entries as an open keyring does. It may answer on a thread of its own while the test reads and
// sets it from another.
class FakeKeyring : public QDBusVirtualObject {
public:
    enum class Answer : std::uint8_t { never, refusal, fromEntries };

    // The name of the password a program keeps under its keyring service name and a key.
    static QString entryName(const QString& service, const QString& key) { return service + QLatin1Char('/') + key; }

    // Forgets the calls and takes a new way of answering, with the passwords an open keyring holds.
    void reset(Answer answer, const QHash<QString, QString>& entries = {})
    {
        const QMutexLocker locker(&m_mutex);
        m_calls.clear();
        m_answer = answer;
        m_entries = entries;
        startAfresh();
    }
    // The names of the methods called so far, in their order.
    QStringList calls() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final
    {
        const QMutexLocker locker(&m_mutex);
        m_calls.append(message.member());
        answer(message, connection, m_answer);
        return true;
    }

protected:
    // Each call, with the lock held: sends the answer the keyring gives, if any.
    virtual void answer(const QDBusMessage& message, const QDBusConnection& connection, Answer answer) = 0;
    // With the lock held, at a reset.
    virtual void startAfresh() {}

    mutable QMutex m_mutex;
    QHash<QString, QString> m_entries; // under m_mutex

private:
    QStringList m_calls;
    Answer m_answer = Answer::never;
};

} // namespace quillwork::testing
