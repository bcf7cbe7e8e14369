#pragma once

#include "services/platform/ClipboardTextReader.h"

namespace quillwork {

// Where there is no X server to ask (an offscreen session), the clipboard is the process's own and Qt answers at once.
class QtClipboardTextReader final : public ClipboardTextReader {
public:
    QFuture<ClipboardText> readText() override;
};

} // namespace quillwork
