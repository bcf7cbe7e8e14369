#pragma once

#include "dictation/Transcription.h"

#include <QFuture>
#include <QFutureWatcher>

namespace quillwork {

class SpeechRecognitionBackend;

// A recording transcribed on the device in the user's language, with the transcript so far shown as it grows.
class DeviceTranscription final : public Transcription {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceTranscription)

public:
    DeviceTranscription(QString filePath, SpeechRecognitionBackend& recognition, QObject* parent = nullptr);
    ~DeviceTranscription() override;

    void start() override;

private:
    void end();

    QString m_filePath;
    SpeechRecognitionBackend& m_recognition;
    QFuture<QString> m_future;
    QFutureWatcher<QString> m_watcher;
};

} // namespace quillwork
