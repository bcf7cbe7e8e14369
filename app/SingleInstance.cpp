#include "app/SingleInstance.h"

#include "base/BuildSettings.h"
#include "base/Log.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace quillwork {

namespace {

const QByteArray showMenuRequest = QByteArrayLiteral("show-menu\n");
constexpr int answerWaitMs = 1000;

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

QString SingleInstance::socketPath()
{
    // $XDG_RUNTIME_DIR, or a folder of the user's own (mode 0700) that Qt makes in its place.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
           QString::fromLatin1(buildSettings::applicationId) + QStringLiteral(".socket");
}

bool SingleInstance::claim()
{
    if (askRunningInstance()) {
        // Whoever started this one from a terminal learns why nothing new appears.
        logLine(QStringLiteral("Quillwork is already running"));
        return false;
    }
    // Nobody answered: a socket file left is a crashed instance's.
    QLocalServer::removeServer(socketPath());
    if (m_server.listen(socketPath())) {
        return true;
    }
    // Two starts at once: the other one was quicker.
    if (askRunningInstance()) {
        logLine(QStringLiteral("Quillwork is already running"));
        return false;
    }
    logLine(QStringLiteral("Error(SingleInstance,listening): %1").arg(m_server.errorString()));
    return true;
}

// A short blocking exchange before the event loop runs: the running instance answers at once or not at all.
bool SingleInstance::askRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(answerWaitMs)) {
        return false;
    }
    socket.write(showMenuRequest);
    socket.waitForBytesWritten(answerWaitMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (connection->canReadLine() && connection->readLine() == showMenuRequest) {
                Q_EMIT menuRequested();
            }
        });
    }
}

} // namespace quillwork
