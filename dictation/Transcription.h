#pragma once

#include <QObject>
#include <QString>

namespace quillwork {

// One run of turning a recording into text. It ends in exactly one of finished() or failed(); destroying it stops
// the work and no signal follows.
class Transcription : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Transcription)

public:
    using QObject::QObject;

    // Starts the work; every signal comes afterwards, on the main thread.
    virtual void start() = 0;

Q_SIGNALS:
    // The transcript so far, while the engine still works.
    void partialResult(const QString& text);
    // The whole transcript; empty when no speech was found.
    void finished(const QString& text);
    // Why there is no transcript, in words for the user.
    void failed(const QString& message);
};

} // namespace quillwork
