#include "app/SingleInstance.h"

#include "app/ProgramUrl.h"
#include "base/BuildSettings.h"
#include "base/Log.h"

#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace quillwork {

namespace {

const QByteArray showMenuRequest = QByteArrayLiteral("show-menu\n");
const QByteArray openUrlRequest = QByteArrayLiteral("open-url ");
constexpr int answerWaitMs = 1000;
// A later start writes its one line at once; a connection that says nothing is not kept.
constexpr int requestWaitMs = 5000;
constexpr qsizetype maximumRequestLength = 64 + programUrl::maximumLength;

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

bool SingleInstance::claim(const std::optional<QUrl>& url)
{
    // An encoded URL is ASCII without spaces or line breaks: it fits in the request's line.
    const QByteArray request = url ? openUrlRequest + url->toEncoded() + '\n' : showMenuRequest;
    if (askRunningInstance(request)) {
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
    if (askRunningInstance(request)) {
        logLine(QStringLiteral("Quillwork is already running"));
        return false;
    }
    logLine(QStringLiteral("Error(SingleInstance,listening): %1").arg(m_server.errorString()));
    return true;
}

// A short blocking exchange before the event loop runs: the running instance answers at once or not at all.
bool SingleInstance::askRunningInstance(const QByteArray& request) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(answerWaitMs)) {
        return false;
    }
    socket.write(request);
    socket.waitForBytesWritten(answerWaitMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        connection->setReadBufferSize(maximumRequestLength);
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        QTimer::singleShot(requestWaitMs, connection, &QLocalSocket::abort);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (connection->canReadLine()) {
                const QByteArray line = connection->readLine(maximumRequestLength);
                connection->abort();
                onRequest(line);
            } else if (connection->bytesAvailable() >= maximumRequestLength) {
                connection->abort();
            }
        });
    }
}

void SingleInstance::onRequest(const QByteArray& line)
{
    if (line == showMenuRequest) {
        Q_EMIT menuRequested();
    } else if (line.startsWith(openUrlRequest) && line.endsWith('\n')) {
        const QByteArray encoded = line.sliced(openUrlRequest.size()).chopped(1);
        if (const std::optional<QUrl> url = programUrl::parse(QString::fromLatin1(encoded))) {
            Q_EMIT urlOpened(*url);
        }
    }
}

} // namespace quillwork
