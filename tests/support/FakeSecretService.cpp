#include "tests/support/FakeSecretService.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

using Attributes = QMap<QString, QString>;

// A secret as the Secret Service passes it: its session, the session's parameters, the value and its type.
struct SecretValue {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const SecretValue& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretValue& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(SecretValue)

namespace quillwork::testing {

namespace {

const QString root = QStringLiteral("/org/freedesktop/secrets");
const QString collectionPath = root + QStringLiteral("/collection/login");
const QString defaultAliasPath = root + QStringLiteral("/aliases/default");
const QString noPrompt = QStringLiteral("/");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString itemPath(int id)
{
    return collectionPath + QLatin1Char('/') + QString::number(id);
}

QList<QDBusObjectPath> objectPaths(const QStringList& paths)
{
    QList<QDBusObjectPath> objects;
    for (const QString& path : paths) {
        objects.append(QDBusObjectPath(path));
    }
    return objects;
}

QVariant pathOf(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

QVariant pathsOf(const QStringList& paths)
{
    return QVariant::fromValue(objectPaths(paths));
}

template <typename T> T argumentAs(const QVariant& argument)
{
    return argument.canConvert<QDBusArgument>() ? qdbus_cast<T>(argument.value<QDBusArgument>()) : argument.value<T>();
}

QDBusMessage lockedError(const QDBusMessage& message)
{
    return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
                                    QStringLiteral("The collection is locked"));
}

} // namespace

FakeSecretService::FakeSecretService()
{
    qDBusRegisterMetaType<Attributes>();
    qDBusRegisterMetaType<SecretValue>();
}

bool FakeSecretService::registerOn(QDBusConnection bus)
{
    return bus.registerVirtualObject(root, this, QDBusConnection::SubPath) &&
           bus.registerService(QStringLiteral("org.freedesktop.secrets"));
}

void FakeSecretService::lockUntilTheUserAnswers()
{
    const QMutexLocker locker(&m_mutex);
    m_waitingForTheUser = true;
}

void FakeSecretService::userUnlocks()
{
    const QMutexLocker locker(&m_mutex);
    m_waitingForTheUser = false;
    for (const QString& prompt : std::exchange(m_heldPrompts, {})) {
        QDBusMessage completed = QDBusMessage::createSignal(prompt, promptInterface, QStringLiteral("Completed"));
        completed << false << QVariant::fromValue(QDBusVariant(QVariant::fromValue(m_unlockPrompts.value(prompt))));
        QDBusConnection(m_connectionName).send(completed);
    }
}

void FakeSecretService::startAfresh()
{
    m_waitingForTheUser = false;
    m_unlockPrompts.clear();
    m_heldPrompts.clear();
    m_items.clear();
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        const QString service = entry.key().section(QLatin1Char('/'), 0, 0);
        const QString key = entry.key().section(QLatin1Char('/'), 1);
        m_items.insert(m_nextItem++, Item{{{QStringLiteral("user"), key},
                                           {QStringLiteral("server"), service},
                                           {QStringLiteral("type"), QStringLiteral("plaintext")},
                                           {QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")}},
                                          key,
                                          entry.value().toUtf8()});
    }
}

void FakeSecretService::answer(const QDBusMessage& message, const QDBusConnection& connection, Answer answer)
{
    if (answer == Answer::never) {
        return;
    }
    const bool locked = answer == Answer::refusal || m_waitingForTheUser;
    const QString path = message.path();
    if (message.interface() == propertiesInterface) {
        connection.send(answerProperties(message, locked));
    } else if (message.interface() == promptInterface) {
        showPrompt(message, connection);
    } else if (path == root) {
        connection.send(answerService(message, locked));
    } else if (path == collectionPath || path == defaultAliasPath) {
        connection.send(answerCollection(message, locked));
    } else if (const int id = itemId(path); m_items.contains(id)) {
        connection.send(answerItem(message, id, locked));
    } else if (path.startsWith(root + QStringLiteral("/session/"))) {
        connection.send(message.createReply());
    } else {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"), path));
    }
}

QDBusMessage FakeSecretService::answerService(const QDBusMessage& message, bool locked)
{
    const QList<QVariant> arguments = message.arguments();
    const QString member = message.member();
    if (member == QLatin1String("OpenSession")) {
        // Only the plain algorithm: libsecret falls back to it when the encrypted one is not supported.
        if (arguments.value(0).toString() != QLatin1String("plain")) {
            return message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Only plain sessions"));
        }
        const QString session = root + QStringLiteral("/session/") + QString::number(m_nextObject++);
        return message.createReply({QVariant::fromValue(QDBusVariant(QString())), pathOf(session)});
    }
    if (member == QLatin1String("ReadAlias")) {
        return message.createReply(
            pathOf(arguments.value(0).toString() == QLatin1String("default") ? collectionPath : noPrompt));
    }
    if (member == QLatin1String("SearchItems")) {
        const QStringList found = itemsMatching(argumentAs<Attributes>(arguments.value(0)));
        return message.createReply({pathsOf(locked ? QStringList() : found), pathsOf(locked ? found : QStringList())});
    }
    if (member == QLatin1String("Unlock")) {
        if (locked) {
            const QString prompt = newPrompt();
            m_unlockPrompts.insert(prompt, argumentAs<QList<QDBusObjectPath>>(arguments.value(0)));
            return message.createReply({pathsOf({}), pathOf(prompt)});
        }
        return message.createReply({arguments.value(0), pathOf(noPrompt)});
    }
    if (member == QLatin1String("GetSecrets")) {
        if (locked) {
            return lockedError(message);
        }
        const QDBusObjectPath session = argumentAs<QDBusObjectPath>(arguments.value(1));
        QDBusArgument secrets;
        secrets.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<SecretValue>());
        for (const QDBusObjectPath& item : argumentAs<QList<QDBusObjectPath>>(arguments.value(0))) {
            if (const int id = itemId(item.path()); m_items.contains(id)) {
                secrets.beginMapEntry();
                secrets << item << SecretValue{session, {}, m_items.value(id).secret, QStringLiteral("text/plain")};
                secrets.endMapEntry();
            }
        }
        secrets.endMap();
        return message.createReply(QVariant::fromValue(secrets));
    }
    return message.createErrorReply(QDBusError::UnknownMethod, member);
}

QDBusMessage FakeSecretService::answerCollection(const QDBusMessage& message, bool locked)
{
    const QList<QVariant> arguments = message.arguments();
    const QString member = message.member();
    if (member == QLatin1String("SearchItems")) {
        return message.createReply(pathsOf(itemsMatching(argumentAs<Attributes>(arguments.value(0)))));
    }
    if (member == QLatin1String("CreateItem")) {
        if (locked) {
            return message.createReply({pathOf(noPrompt), pathOf(newPrompt())});
        }
        const QVariantMap properties = argumentAs<QVariantMap>(arguments.value(0));
        const Item item{
            argumentAs<Attributes>(properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes"))),
            properties.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString(),
            argumentAs<SecretValue>(arguments.value(1)).value};
        const QStringList same = itemsMatching(item.attributes);
        const bool replace = arguments.value(2).toBool();
        const int id = replace && !same.isEmpty() ? itemId(same.first()) : m_nextItem++;
        m_items.insert(id, item);
        return message.createReply({pathOf(itemPath(id)), pathOf(noPrompt)});
    }
    return message.createErrorReply(QDBusError::UnknownMethod, member);
}

QDBusMessage FakeSecretService::answerItem(const QDBusMessage& message, int id, bool locked)
{
    const QString member = message.member();
    if (locked) {
        return lockedError(message);
    }
    if (member == QLatin1String("Delete")) {
        m_items.remove(id);
        return message.createReply(pathOf(noPrompt));
    }
    if (member == QLatin1String("GetSecret")) {
        return message.createReply(
            QVariant::fromValue(SecretValue{argumentAs<QDBusObjectPath>(message.arguments().value(0)),
                                            {},
                                            m_items.value(id).secret,
                                            QStringLiteral("text/plain")}));
    }
    return message.createErrorReply(QDBusError::UnknownMethod, member);
}

QDBusMessage FakeSecretService::answerProperties(const QDBusMessage& message, bool locked) const
{
    const QVariantMap all = properties(message.path(), locked);
    if (message.member() == QLatin1String("GetAll")) {
        return message.createReply(all);
    }
    if (message.member() == QLatin1String("Get")) {
        const QString name = message.arguments().value(1).toString();
        if (!all.contains(name)) {
            return message.createErrorReply(QDBusError::UnknownProperty, name);
        }
        return message.createReply(QVariant::fromValue(QDBusVariant(all.value(name))));
    }
    return message.createErrorReply(QDBusError::PropertyReadOnly, message.member());
}

QVariantMap FakeSecretService::properties(const QString& path, bool locked) const
{
    if (path == root) {
        return {{QStringLiteral("Collections"), pathsOf({collectionPath})}};
    }
    const QVariantMap stored{{QStringLiteral("Locked"), locked},
                             {QStringLiteral("Created"), quint64(0)},
                             {QStringLiteral("Modified"), quint64(0)}};
    QVariantMap all = stored;
    if (path == collectionPath || path == defaultAliasPath) {
        QStringList items;
        for (auto item = m_items.cbegin(); item != m_items.cend(); ++item) {
            items.append(itemPath(item.key()));
        }
        all.insert(QStringLiteral("Items"), pathsOf(items));
        all.insert(QStringLiteral("Label"), QStringLiteral("Login"));
    } else if (const int id = itemId(path); m_items.contains(id)) {
        all.insert(QStringLiteral("Attributes"), QVariant::fromValue(m_items.value(id).attributes));
        all.insert(QStringLiteral("Label"), m_items.value(id).label);
    } else {
        return {};
    }
    return all;
}

QString FakeSecretService::newPrompt()
{
    return root + QStringLiteral("/prompt/") + QString::number(m_nextObject++);
}

// The user sees the prompt and dismisses it, or leaves it waiting: the call returns, then the prompt says it was
// dismissed, or later how the user answered.
void FakeSecretService::showPrompt(const QDBusMessage& message, const QDBusConnection& connection)
{
    connection.send(message.createReply());
    if (m_waitingForTheUser) {
        m_heldPrompts.append(message.path());
        m_connectionName = connection.name();
        return;
    }
    QDBusMessage completed = QDBusMessage::createSignal(message.path(), promptInterface, QStringLiteral("Completed"));
    completed << true << QVariant::fromValue(QDBusVariant(QString()));
    connection.send(completed);
}

QStringList FakeSecretService::itemsMatching(const Attributes& attributes) const
{
    QStringList found;
    for (auto item = m_items.cbegin(); item != m_items.cend(); ++item) {
        const bool matches =
            std::all_of(attributes.keyValueBegin(), attributes.keyValueEnd(),
                        [&item](const auto& wanted) { return item->attributes.value(wanted.first) == wanted.second; });
        if (matches) {
            found.append(itemPath(item.key()));
        }
    }
    return found;
}

int FakeSecretService::itemId(const QString& path)
{
    if (!path.startsWith(collectionPath + QLatin1Char('/'))) {
        return 0;
    }
    return path.mid(collectionPath.size() + 1).toInt();
}

} // namespace quillwork::testing
