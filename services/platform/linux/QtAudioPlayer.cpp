#include "services/platform/linux/QtAudioPlayer.h"

#include <QFileInfo>
#include <QUrl>

namespace quillwork {

OrError<AudioPlayer> QtAudioPlayer::play(const QString& filePath, AudioBackend::ErrorHandler onError)
{
    if (!QFileInfo(filePath).isReadable()) {
        return {nullptr, tr("%1 cannot be read").arg(filePath)};
    }
    std::unique_ptr<QtAudioPlayer> player(new QtAudioPlayer(std::move(onError)));
    player->m_player.setSource(QUrl::fromLocalFile(filePath));
    player->m_playing = true;
    player->m_player.play();
    return {std::move(player), {}};
}

QtAudioPlayer::QtAudioPlayer(AudioBackend::ErrorHandler onError)
    : m_onError(std::move(onError))
{
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            m_playing = false;
        }
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& error) {
        m_playing = false;
        m_onError(error);
    });
}

double QtAudioPlayer::currentTime() const
{
    return double(m_player.position()) / 1000.0;
}

double QtAudioPlayer::duration() const
{
    return double(m_player.duration()) / 1000.0;
}

void QtAudioPlayer::stop()
{
    m_playing = false;
    m_player.stop();
}

} // namespace quillwork
