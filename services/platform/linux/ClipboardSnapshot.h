#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QMimeData;

namespace quillwork {

// What the clipboard held, every format with its data, kept so that it can be put back as it was.
class ClipboardSnapshot final {
public:
    // The clipboard's content now; formats beyond a bound in size are left out rather than held in memory.
    static ClipboardSnapshot ofClipboard();

    bool isEmpty() const { return m_formats.isEmpty(); }
    // A new copy for the clipboard to own.
    std::unique_ptr<QMimeData> toMimeData() const;

private:
    QList<std::pair<QString, QByteArray>> m_formats;
};

} // namespace quillwork
