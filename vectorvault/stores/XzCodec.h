#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

#include <functional>

namespace vectorvault {

// The memory file's compression: one xz container stream, which any standard xz decoder reads. Both directions use
// every core: the encoder cuts the body into independent blocks, and the decoder decodes such blocks side by side.
class XzCodec final {
public:
    // The preset trades size for time; the fastest keeps saving a large memory quick at a similar ratio.
    static constexpr quint32 preset = 0;

    // Compresses the concatenation of `pieceCount` pieces, asking for each in order when the encoder is ready for
    // it, so that making the next pieces can overlap compressing the ones before. Throws VectorvaultError.
    static QByteArray compress(qsizetype pieceCount, const std::function<QByteArray(qsizetype piece)>& pieceAt);
    static QByteArray compress(const QByteArray& body);
    // Decompresses the whole stream (or concatenated streams) and hands the output on in pieces of `pieceSize`
    // bytes (the last may be shorter), each with `padding` spare bytes of capacity after it. A stream that is
    // damaged, cut short or followed by other bytes throws VectorvaultError.
    static void decompress(QByteArrayView compressed, qsizetype pieceSize, qsizetype padding,
                           const std::function<void(const QByteArray& piece)>& take);
    // The size the stream (or concatenated streams) in a seekable device decompresses to, read from the xz indexes
    // at its end without decompressing anything. Leaves the device at an unknown position. Throws VectorvaultError
    // when the device does not hold a whole xz file.
    static quint64 uncompressedSize(QIODevice& device);
    // The whole decompressed stream in one piece.
    static QByteArray decompress(QByteArrayView compressed);
};

} // namespace vectorvault
