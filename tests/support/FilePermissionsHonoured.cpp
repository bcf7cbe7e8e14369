#include "tests/support/FilePermissionsHonoured.h"

#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void restartPoolThreads()
{
    // Waiting for the pool also ends its idle threads: the next task starts a thread made by this one.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

FilePermissionsHonoured::FilePermissionsHonoured()
{
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    m_header.pid = 0;
    if (::syscall(SYS_capget, &m_header, m_saved) != 0)
        qFatal("capget: %s", std::strerror(errno));
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, m_saved, sizeof reduced);
    reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &m_header, reduced) != 0)
        qFatal("capset: %s", std::strerror(errno));
    restartPoolThreads();
}

FilePermissionsHonoured::~FilePermissionsHonoured()
{
    if (::syscall(SYS_capset, &m_header, m_saved) != 0)
        qFatal("capset: %s", std::strerror(errno));
    restartPoolThreads();
}
