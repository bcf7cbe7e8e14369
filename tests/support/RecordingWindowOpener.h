#pragma once

#include "app/WindowOpener.h"

#include <QStringList>

namespace quillwork::testing {

// Keeps the identifiers of the windows it was asked to open, in order, and the section each was to show (empty for
// none), and opens none.
class RecordingWindowOpener final : public WindowOpener {
public:
    void openWindow(const QString& id) override { openWindowAt(id, QString()); }
    void openWindowAt(const QString& id, const QString& section) override
    {
        opened.append(id);
        sections.append(section);
    }

    QStringList opened;
    QStringList sections;
};

} // namespace quillwork::testing
