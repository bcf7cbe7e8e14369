#include "services/platform/QtClipboardTextReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillwork {

QFuture<ClipboardText> QtClipboardTextReader::readText()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (clipboard && clipboard->hasText()) {
        const QString text = clipboard->text();
        return QtFuture::makeReadyFuture(text.size() > maximumBytes
                                             ? ClipboardText::failed(ClipboardText::Problem::tooLarge)
                                             : ClipboardText::of(text));
    }
    if (!clipboard || clipboard->formats().isEmpty()) {
        return QtFuture::makeReadyFuture(ClipboardText::failed(ClipboardText::Problem::empty));
    }
    return QtFuture::makeReadyFuture(ClipboardText::failed(clipboard->hasImage() ? ClipboardText::Problem::image
                                                                                 : ClipboardText::Problem::otherData));
}

} // namespace quillwork
