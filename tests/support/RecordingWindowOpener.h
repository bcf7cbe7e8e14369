#pragma once

#include "app/WindowOpener.h"

#include <QStringList>

namespace quillwork::testing {

// Keeps the identifiers of the windows it was asked to open, in order, and opens none.
class RecordingWindowOpener final : public WindowOpener {
public:
    void openWindow(const QString& id) override { opened.append(id); }

    QStringList opened;
};

} // namespace quillwork::testing
