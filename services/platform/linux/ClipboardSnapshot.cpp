#include "services/platform/linux/ClipboardSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillwork {

namespace {
// A clipboard holding more (a huge image) is not kept whole: what fits is.
constexpr qsizetype maxSnapshotBytes = 64 * 1024 * 1024;
} // namespace

ClipboardSnapshot ClipboardSnapshot::ofClipboard()
{
    ClipboardSnapshot snapshot;
    const QMimeData* current = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!current) {
        return snapshot;
    }
    qsizetype kept = 0;
    for (const QString& format : current->formats()) {
        const QByteArray data = current->data(format);
        if (kept + data.size() > maxSnapshotBytes) {
            continue;
        }
        kept += data.size();
        snapshot.m_formats.append({format, data});
    }
    return snapshot;
}

std::unique_ptr<QMimeData> ClipboardSnapshot::toMimeData() const
{
    auto mimeData = std::make_unique<QMimeData>();
    for (const auto& [format, data] : m_formats) {
        mimeData->setData(format, data);
    }
    return mimeData;
}

} // namespace quillwork
