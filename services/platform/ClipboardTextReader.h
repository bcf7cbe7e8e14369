#pragma once

#include "services/platform/ClipboardText.h"

#include <QFuture>

namespace quillwork {

// Reads the text on the clipboard. The clipboard's owner is another application that may answer slowly or never,
// and may offer any amount: the read runs off the main thread, bounded in time and size, and reports on the future.
class ClipboardTextReader {
public:
    // The most text a read takes, in UTF-8 bytes.
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024;

    virtual ~ClipboardTextReader() = default;

    virtual QFuture<ClipboardText> readText() = 0;
};

} // namespace quillwork
