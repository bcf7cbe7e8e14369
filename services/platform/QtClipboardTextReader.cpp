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
        // The bound is in UTF-8 bytes, as on the X server; a text of more characters has more bytes still, so only
        // a shorter one is converted to count them.
        const bool tooLarge = text.size() > maximumBytes || text.toUtf8().size() > maximumBytes;
        return QtFuture::makeReadyFuture(tooLarge ? ClipboardText::failed(ClipboardText::Problem::tooLarge)
                                                  : ClipboardText::of(text));
    }
    if (!clipboard || clipboard->formats().isEmpty()) {
        return QtFuture::makeReadyFuture(ClipboardText::failed(ClipboardText::Problem::empty));
    }
    return QtFuture::makeReadyFuture(ClipboardText::failed(clipboard->hasImage() ? ClipboardText::Problem::image
                                                                                 : ClipboardText::Problem::otherData));
}

} // namespace quillwork
