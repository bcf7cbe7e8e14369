#pragma once

#include <QString>

namespace vectorvault {

// The system's own words for an error number ("No space left on device"), for the messages of failed file calls.
// Safe to call from several threads at once.
QString systemErrorText(int error);

} // namespace vectorvault
