// The memory-file reader on arbitrary bytes: it must give records or a VectorvaultError, never crash or leak.
// The first byte chooses the input's form: a whole file (an xz stream), or a body as it comes out of the decoder
// (random bytes seldom make a valid xz stream), handed over in pieces of a size that the byte also chooses.
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/MemoryFile.h"
#include "vectorvault/stores/RecordStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    try {
        if (data[0] & 1) {
            vectorvault::MemoryFile::decode(input);
        } else {
            const qsizetype pieceSize = 1 + (data[0] >> 1) * 3;
            vectorvault::RecordStream stream;
            for (qsizetype offset = 0; offset < input.size(); offset += pieceSize) {
                QByteArray piece = input.mid(offset, pieceSize);
                piece.reserve(piece.size() + vectorvault::IndexItemJson::readPadding());
                stream.add(piece);
            }
            stream.finish();
        }
    } catch (const vectorvault::VectorvaultError&) {
    }
    return 0;
}
