#pragma once

#include "services/platform/SpeechRecognitionBackend.h"

namespace quillwork {

// Where the desktop has no speech recogniser: no language is available, and a recognition fails saying so.
class NullSpeechRecognitionBackend final : public SpeechRecognitionBackend {
public:
    bool isAvailable(const QLocale&) const override { return false; }
    QFuture<QString> recognize(const QString& filePath) override;
};

} // namespace quillwork
