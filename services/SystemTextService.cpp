#include "services/SystemTextService.h"

#include "vectorvault/Continuation.h"

namespace quillwork {

SystemTextService::SystemTextService(SelectedTextBackend& backend, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
{}

QFuture<std::optional<QString>> SystemTextService::getSelectedText()
{
    return vectorvault::continueOn(this, m_backend.readSelection()).then([this](const SelectionRead& read) {
        m_textUnreadable = read.textUnreadable;
        if (!read.selection) {
            return std::optional<QString>();
        }
        m_selection = read.selection;
        return std::optional<QString>(read.selection->text);
    });
}

QFuture<SelectedTextBackend::WriteResult> SystemTextService::replaceSelectedText(const QString& text)
{
    if (!m_selection) {
        return QtFuture::makeReadyFuture(SelectedTextBackend::WriteResult::failed);
    }
    return m_backend.replaceSelection(*m_selection, text);
}

} // namespace quillwork
