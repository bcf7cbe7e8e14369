#include "vectorvault/SystemErrorText.h"

#include <cstring>

namespace vectorvault {

QString systemErrorText(int error)
{
    // The GNU strerror_r gives a text that no other thread overwrites, in the buffer or a constant of its own.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

} // namespace vectorvault
