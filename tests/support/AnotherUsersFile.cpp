#include "tests/support/AnotherUsersFile.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace quillwork::testing {

bool giveToAnotherUser(const QString& path)
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && nobody->pw_uid != ::geteuid() &&
           ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

} // namespace quillwork::testing
