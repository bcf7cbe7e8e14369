#include "services/platform/NullSelectedTextBackend.h"

namespace quillwork {

QFuture<SelectionRead> NullSelectedTextBackend::readSelection()
{
    return QtFuture::makeReadyFuture(SelectionRead{});
}

QFuture<SelectedTextBackend::WriteResult> NullSelectedTextBackend::replaceSelection(const TextSelection&,
                                                                                    const QString&)
{
    return QtFuture::makeReadyFuture(WriteResult::failed);
}

} // namespace quillwork
