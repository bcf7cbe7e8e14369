#pragma once

#include "services/platform/GlobalShortcutBackend.h"

namespace quillwork {

// Where no key combination can be grabbed system-wide (a Wayland session without XWayland, offscreen).
class NullGlobalShortcutBackend final : public GlobalShortcutBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NullGlobalShortcutBackend)

public:
    using GlobalShortcutBackend::GlobalShortcutBackend;
    ~NullGlobalShortcutBackend() override = default;

    bool isAvailable() const override { return false; }
    GrabResult grab(QKeyCombination) override { return GrabResult::unsupported; }
    void ungrab(QKeyCombination) override {}
};

} // namespace quillwork
