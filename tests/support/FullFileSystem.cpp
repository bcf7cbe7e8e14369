#include "tests/support/FullFileSystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child reports once: the step that failed (none when the file system is mounted) and its error number.
struct Outcome {
    int failedStep = 0;
    int error = 0;
};

const char* const stepNames[] = {"", "no mount namespace of its own", "no user and group mapping",
                                 "cannot keep its mounts to itself", "cannot mount a tmpfs"};

bool writeTo(const char* path, QByteArrayView text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(descriptor);
    return written;
}

// The child of a threaded process: it only makes system calls with what was prepared before the fork.
[[noreturn]] void holdFileSystem(const QByteArray& mountPoint, const QByteArray& options, const QByteArray& uidMap,
                                 const QByteArray& gidMap, int report, int release)
{
    Outcome outcome;
    const auto failed = [&outcome](int step) { outcome = {step, errno}; };
    // The superuser may have a mount namespace outright; anyone else gets one in a user namespace of their own,
    // where they are the same user as outside.
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            failed(1);
        else if (!writeTo("/proc/self/setgroups", "deny") || !writeTo("/proc/self/uid_map", uidMap) ||
                 !writeTo("/proc/self/gid_map", gidMap))
            failed(2);
    }
    if (outcome.failedStep == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        failed(3);
    if (outcome.failedStep == 0 &&
        ::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        failed(4);
    if (::write(report, &outcome, sizeof outcome) != ssize_t(sizeof outcome))
        ::_exit(1);
    for (char byte = 0;;) {
        const ssize_t got = ::read(release, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            ::_exit(0);
    }
}

} // namespace

FullFileSystem::FullFileSystem(const QString& mountPoint, int kibibytes)
{
    int report[2];
    int release[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        qFatal("pipe2: %s", std::strerror(errno));
    if (::pipe2(release, O_CLOEXEC) != 0)
        qFatal("pipe2: %s", std::strerror(errno));
    const QByteArray point = QFile::encodeName(mountPoint);
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + 'k';
    const QByteArray uidMap = QByteArray::number(::geteuid()) + ' ' + QByteArray::number(::geteuid()) + " 1";
    const QByteArray gidMap = QByteArray::number(::getegid()) + ' ' + QByteArray::number(::getegid()) + " 1";
    m_child = ::fork();
    if (m_child < 0)
        qFatal("fork: %s", std::strerror(errno));
    if (m_child == 0) {
        ::close(report[0]);
        ::close(release[1]);
        holdFileSystem(point, options, uidMap, gidMap, report[1], release[0]);
    }
    ::close(report[1]);
    ::close(release[0]);
    m_release = release[1];
    Outcome outcome;
    ssize_t got = -1;
    do {
        got = ::read(report[0], &outcome, sizeof outcome);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got != ssize_t(sizeof outcome))
        m_unavailable = QStringLiteral("the child that holds the file system ended early");
    else if (outcome.failedStep != 0)
        m_unavailable = QStringLiteral("%1: %2").arg(QString::fromLatin1(stepNames[outcome.failedStep]),
                                                     QString::fromLocal8Bit(std::strerror(outcome.error)));
    else
        m_folder = QStringLiteral("/proc/%1/root%2").arg(m_child).arg(QDir(mountPoint).absolutePath());
}

FullFileSystem::~FullFileSystem()
{
    ::close(m_release);
    int status = 0;
    while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
    }
}

bool FullFileSystem::fill(qint64 room) const
{
    const int descriptor = ::open(QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("filler"))).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const QByteArray page(4096, 'f');
    qint64 size = 0;
    ssize_t written = 0;
    do {
        written = ::write(descriptor, page.constData(), size_t(page.size()));
        size += qMax<ssize_t>(0, written);
    } while (written > 0 || (written < 0 && errno == EINTR));
    const bool full = written < 0 && errno == ENOSPC && size >= room && ::ftruncate(descriptor, size - room) == 0;
    ::close(descriptor);
    return full;
}
