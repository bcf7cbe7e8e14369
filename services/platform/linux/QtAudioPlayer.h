#pragma once

#include "services/platform/AudioBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

namespace quillwork {

// Plays an audio file on the default audio output through Qt Multimedia.
class QtAudioPlayer final : public QObject, public AudioPlayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAudioPlayer)

public:
    static OrError<AudioPlayer> play(const QString& filePath, AudioBackend::ErrorHandler onError);

    bool isPlaying() const override { return m_playing; }
    double currentTime() const override;
    double duration() const override;
    void stop() override;

private:
    explicit QtAudioPlayer(AudioBackend::ErrorHandler onError);

    AudioBackend::ErrorHandler m_onError;
    QAudioOutput m_output;
    QMediaPlayer m_player;
    // From the start until the end of the file, a stop or an error: the player's own state lags while it loads.
    bool m_playing = false;
};

} // namespace quillwork
