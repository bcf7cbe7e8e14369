#include "app/linux/QuitOnSignals.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace quillwork {

namespace {

constexpr std::array<int, 2> quitSignals{SIGTERM, SIGINT};

// The handler's end and the event loop's end of the socket; the handler can reach nothing else.
int handlerEnd = -1;
int loopEnd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(handlerEnd, &byte, 1);
    errno = savedErrno;
}

void handleWith(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0) {
        logLine(QStringLiteral("Error(QuitOnSignals): no socket for the quit signals: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    handlerEnd = ends[0];
    loopEnd = ends[1];
    m_notifier = new QSocketNotifier(loopEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::readSignals);
    handleWith(onSignal);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier) {
        return;
    }
    handleWith(SIG_DFL);
    delete m_notifier;
    ::close(std::exchange(handlerEnd, -1));
    ::close(std::exchange(loopEnd, -1));
}

void QuitOnSignals::readSignals()
{
    unsigned char number = 0;
    while (::read(loopEnd, &number, 1) == 1) {
        logLine(QStringLiteral("=> Quit on signal SIG%1").arg(QString::fromLatin1(sigabbrev_np(number))));
        m_quit();
    }
}

} // namespace quillwork
