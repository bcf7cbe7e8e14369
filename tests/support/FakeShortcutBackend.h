#pragma once

#include "services/platform/GlobalShortcutBackend.h"

#include <QSet>

namespace quillwork::testing {

// A desktop that grabs every combination, except those another program is said to hold.
class FakeShortcutBackend final : public GlobalShortcutBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeShortcutBackend)

public:
    using GlobalShortcutBackend::GlobalShortcutBackend;

    bool available = true;
    QSet<QKeyCombination> heldElsewhere;

    bool isAvailable() const override;
    GrabResult grab(QKeyCombination combination) override;
    void ungrab(QKeyCombination combination) override;
};

} // namespace quillwork::testing
