#include "app/PromptRequest.h"

namespace quillwork {

QString promptRequest(const QString& prompt, const QString& text)
{
    if (text.contains(promptMarker)) {
        return QString(text).replace(promptMarker, prompt);
    }
    return prompt + text;
}

} // namespace quillwork
