#pragma once

#include <QString>
#include <QtGlobal>

namespace quillwork {

// A byte count as the short text in which the program shows the size of the memory ("512 Bytes", "1.50 KB").
class Units final {
public:
    explicit Units(qint64 bytes)
        : m_bytes(bytes)
    {}

    qint64 bytes() const { return m_bytes; }
    QString readableText() const;

private:
    qint64 m_bytes;
};

} // namespace quillwork
