#pragma once

#include <QString>

namespace quillwork::testing {

// Makes a file (not the link to it) belong to another account, "nobody": a file of someone else's that a test run as
// root, as CI runs it, can still reach. False where the test may not give files away (not run as root).
bool giveToAnotherUser(const QString& path);

} // namespace quillwork::testing
