#include "vectorvault/stores/XzCodec.h"

#include "vectorvault/VectorvaultError.h"

#include <QIODevice>
#include <QList>
#include <QThread>

#include <lzma.h>

#include <algorithm>
#include <cstdint>

namespace vectorvault {
namespace {

QString lzmaMessage(lzma_ret code)
{
    switch (code) {
    case LZMA_MEM_ERROR:
        return QStringLiteral("out of memory");
    case LZMA_MEMLIMIT_ERROR:
        return QStringLiteral("memory limit reached");
    case LZMA_FORMAT_ERROR:
        return QStringLiteral("not an xz stream");
    case LZMA_OPTIONS_ERROR:
        return QStringLiteral("unsupported xz options");
    case LZMA_DATA_ERROR:
        return QStringLiteral("damaged xz data");
    case LZMA_BUF_ERROR:
        return QStringLiteral("xz stream cut short");
    default:
        return QStringLiteral("xz error %1").arg(int(code));
    }
}

// Owns an lzma_stream for the length of one call.
class LzmaStream final {
public:
    LzmaStream() = default;
    ~LzmaStream() { lzma_end(&m_stream); }
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;

    lzma_stream* get() { return &m_stream; }

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

constexpr qsizetype inputPiece = 1 << 20;

uint32_t threadCount()
{
    return static_cast<uint32_t>(std::max(1, QThread::idealThreadCount()));
}

} // namespace

QByteArray XzCodec::compress(const QByteArray& body)
{
    return compress(1, [&body](qsizetype) { return body; });
}

QByteArray XzCodec::compress(qsizetype pieceCount, const std::function<QByteArray(qsizetype piece)>& pieceAt)
{
    LzmaStream stream;
    lzma_mt options{};
    options.threads = threadCount();
    options.preset = preset;
    options.check = LZMA_CHECK_CRC64;
    if (const lzma_ret started = lzma_stream_encoder_mt(stream.get(), &options); started != LZMA_OK)
        throw VectorvaultError(QStringLiteral("Failed to start compressing: %1").arg(lzmaMessage(started)));

    QByteArray out;
    out.resize(1 << 20);
    lzma_stream* s = stream.get();
    s->next_out = reinterpret_cast<uint8_t*>(out.data());
    s->avail_out = static_cast<size_t>(out.size());
    const auto grow = [&] {
        const qsizetype used = out.size() - static_cast<qsizetype>(s->avail_out);
        out.resize(out.size() * 2);
        s->next_out = reinterpret_cast<uint8_t*>(out.data()) + used;
        s->avail_out = static_cast<size_t>(out.size() - used);
    };
    for (qsizetype index = 0; index < pieceCount; ++index) {
        const QByteArray piece = pieceAt(index);
        s->next_in = reinterpret_cast<const uint8_t*>(piece.constData());
        s->avail_in = static_cast<size_t>(piece.size());
        while (s->avail_in > 0) {
            if (s->avail_out == 0)
                grow();
            if (const lzma_ret r = lzma_code(s, LZMA_RUN); r != LZMA_OK)
                throw VectorvaultError(QStringLiteral("Failed to compress: %1").arg(lzmaMessage(r)));
        }
    }
    for (;;) {
        if (s->avail_out == 0)
            grow();
        const lzma_ret r = lzma_code(s, LZMA_FINISH);
        if (r == LZMA_STREAM_END)
            break;
        if (r != LZMA_OK)
            throw VectorvaultError(QStringLiteral("Failed to compress: %1").arg(lzmaMessage(r)));
    }
    out.resize(out.size() - static_cast<qsizetype>(s->avail_out));
    return out;
}

void XzCodec::decompress(QByteArrayView compressed, qsizetype pieceSize, qsizetype padding,
                         const std::function<void(const QByteArray& piece)>& take)
{
    LzmaStream stream;
    lzma_mt options{};
    options.threads = threadCount();
    options.flags = LZMA_CONCATENATED;
    // Enough for any xz preset; a header asking for more is refused instead of allocating it.
    options.memlimit_threading = 256u << 20;
    options.memlimit_stop = 1u << 30;
    if (const lzma_ret started = lzma_stream_decoder_mt(stream.get(), &options); started != LZMA_OK)
        throw VectorvaultError(QStringLiteral("Failed to start decompressing: %1").arg(lzmaMessage(started)));

    lzma_stream* s = stream.get();
    const auto freshPiece = [&] {
        QByteArray piece;
        piece.reserve(pieceSize + padding);
        piece.resize(pieceSize);
        return piece;
    };
    QByteArray piece = freshPiece();
    qsizetype used = 0;
    qsizetype fed = 0;
    for (;;) {
        // The input goes in by pieces: given all at once, the decoder works on one thread.
        if (s->avail_in == 0 && fed < compressed.size()) {
            const qsizetype given = std::min(inputPiece, compressed.size() - fed);
            s->next_in = reinterpret_cast<const uint8_t*>(compressed.data() + fed);
            s->avail_in = static_cast<size_t>(given);
            fed += given;
        }
        s->next_out = reinterpret_cast<uint8_t*>(piece.data()) + used;
        s->avail_out = static_cast<size_t>(pieceSize - used);
        const lzma_ret r = lzma_code(s, fed == compressed.size() ? LZMA_FINISH : LZMA_RUN);
        used = pieceSize - static_cast<qsizetype>(s->avail_out);
        if (r == LZMA_STREAM_END) {
            piece.resize(used);
            if (used > 0)
                take(piece);
            return;
        }
        if (r != LZMA_OK && !(r == LZMA_BUF_ERROR && s->avail_out == 0))
            throw VectorvaultError(QStringLiteral("Failed to decompress: %1").arg(lzmaMessage(r)));
        if (used == pieceSize) {
            take(piece);
            piece = freshPiece();
            used = 0;
        }
    }
}

quint64 XzCodec::uncompressedSize(QIODevice& device)
{
    LzmaStream stream;
    lzma_index* index = nullptr;
    // The indexes of a memory file take a few bytes per block; this much memory is never reached by a real one.
    constexpr uint64_t indexMemoryLimit = 64u << 20;
    lzma_stream* s = stream.get();
    if (const lzma_ret started =
            lzma_file_info_decoder(s, &index, indexMemoryLimit, static_cast<uint64_t>(device.size()));
        started != LZMA_OK)
        throw VectorvaultError(QStringLiteral("Failed to read the xz index: %1").arg(lzmaMessage(started)));
    QByteArray buffer(64 << 10, Qt::Uninitialized);
    for (;;) {
        if (s->avail_in == 0) {
            const qint64 got = device.read(buffer.data(), buffer.size());
            if (got <= 0)
                throw VectorvaultError(QStringLiteral("Failed to read the xz index: the file ends early"));
            s->next_in = reinterpret_cast<const uint8_t*>(buffer.constData());
            s->avail_in = static_cast<size_t>(got);
        }
        const lzma_ret r = lzma_code(s, LZMA_RUN);
        if (r == LZMA_STREAM_END)
            break;
        if (r == LZMA_SEEK_NEEDED) {
            if (!device.seek(static_cast<qint64>(s->seek_pos)))
                throw VectorvaultError(QStringLiteral("Failed to read the xz index: %1").arg(device.errorString()));
            s->avail_in = 0;
            continue;
        }
        if (r != LZMA_OK)
            throw VectorvaultError(QStringLiteral("Failed to read the xz index: %1").arg(lzmaMessage(r)));
    }
    const quint64 size = lzma_index_uncompressed_size(index);
    lzma_index_end(index, nullptr);
    return size;
}

QByteArray XzCodec::decompress(QByteArrayView compressed)
{
    QByteArray body;
    decompress(compressed, 1 << 24, 0, [&body](const QByteArray& piece) { body.append(piece); });
    return body;
}

} // namespace vectorvault
