#include "tests/support/FilePermissionsHonoured.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillwork::testing {

void honourFilePermissionsInEveryThread()
{
    const qsizetype threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    if (threads != 1)
        qFatal("%lld threads run already and keep the powers to pass over file permissions: honour them first in main",
               static_cast<long long>(threads));
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, capabilities) != 0)
        qFatal("capget: %s", std::strerror(errno));
    capabilities[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
    if (::syscall(SYS_capset, &header, capabilities) != 0)
        qFatal("capset: %s", std::strerror(errno));
}

} // namespace quillwork::testing
