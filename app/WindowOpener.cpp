#include "app/WindowOpener.h"

#include <atomic>

namespace quillwork {

namespace {
std::atomic<WindowOpener*> installedOpener{nullptr};
}

void WindowOpener::install(WindowOpener* opener)
{
    installedOpener.store(opener);
}

WindowOpener* WindowOpener::installed()
{
    return installedOpener.load();
}

} // namespace quillwork
