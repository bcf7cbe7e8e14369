#pragma once

#include <QtGlobal>

#include <linux/capability.h>

// While it lives, file and folder permissions hold for the calling thread and for the threads of Qt's global pool,
// as they do for a user: they lose the superuser's power to pass over them (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH; tests may run as root). Capabilities belong to a thread and a new thread takes its creator's,
// so the pool's threads are ended and started again from this thread, on the way in and out. Make it on the main
// thread; for a user without those powers it changes nothing.
class FilePermissionsHonoured final {
public:
    FilePermissionsHonoured();
    ~FilePermissionsHonoured();
    Q_DISABLE_COPY_MOVE(FilePermissionsHonoured)

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3]{};
};
