// The memory-file reader on arbitrary bytes: it must give records or a VectorvaultError, never crash or leak.
// The first byte chooses the input's form: a whole file (an xz stream), or a body as it comes out of the decoder,
// since random bytes seldom make a valid xz stream.
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/MemoryFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    try {
        if (data[0] & 1)
            vectorvault::MemoryFile::decode(input);
        else
            vectorvault::MemoryFile::decodeBody(input);
    } catch (const vectorvault::VectorvaultError&) {
    }
    return 0;
}
