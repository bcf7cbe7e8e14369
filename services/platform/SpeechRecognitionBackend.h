#pragma once

#include <QFuture>
#include <QLocale>
#include <QString>

namespace quillwork {

// Speech recognition on the device.
class SpeechRecognitionBackend {
public:
    virtual ~SpeechRecognitionBackend() = default;

    // Whether speech in the language of the locale can be recognised here.
    virtual bool isAvailable(const QLocale& locale) const = 0;
    // Recognises the speech in an audio file on a worker thread. Each result added to the future is the transcript
    // so far, the last one the final transcript (empty when no speech was recognised); the future fails with a
    // std::exception that says why when the file cannot be read. Cancelling the future ends the work early.
    virtual QFuture<QString> recognize(const QString& filePath) = 0;
};

} // namespace quillwork
