#include "tests/support/FakeShortcutBackend.h"

namespace quillwork::testing {

bool FakeShortcutBackend::isAvailable() const
{
    return available;
}

GlobalShortcutBackend::GrabResult FakeShortcutBackend::grab(QKeyCombination combination)
{
    return heldElsewhere.contains(combination) ? GrabResult::taken : GrabResult::grabbed;
}

void FakeShortcutBackend::ungrab(QKeyCombination /*combination*/)
{}

} // namespace quillwork::testing
