#include "services/platform/NullSelectedTextBackend.h"

namespace quillwork {

QFuture<std::optional<TextSelection>> NullSelectedTextBackend::readSelection()
{
    return QtFuture::makeReadyFuture(std::optional<TextSelection>());
}

QFuture<SelectedTextBackend::WriteResult> NullSelectedTextBackend::replaceSelection(const TextSelection&,
                                                                                    const QString&)
{
    return QtFuture::makeReadyFuture(WriteResult::failed);
}

} // namespace quillwork
