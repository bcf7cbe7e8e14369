#pragma once

#include "services/platform/SelectedTextBackend.h"

namespace quillwork {

// Where no accessibility service is available: no selection can be read or written.
class NullSelectedTextBackend final : public SelectedTextBackend {
public:
    QFuture<SelectionRead> readSelection() override;
    QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) override;
};

} // namespace quillwork
