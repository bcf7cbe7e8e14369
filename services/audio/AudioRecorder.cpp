#include "services/audio/AudioRecorder.h"

#include "base/BuildSettings.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillwork {
namespace {

constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr double fullProgress = 100;
const QString recordingSuffix = QStringLiteral(".m4a");
// The quietest level the bar shows, in dB below full scale: a quiet room's noise.
constexpr double levelFloorDb = 60;

double secondsSince(const QElapsedTimer& start)
{
    return double(start.elapsed()) / 1000.0;
}

// The folder is the user's alone, whatever the umask says: recordings are the user's voice.
bool makePrivateFolder(const QString& path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, ownerOnlyFolder);
}

// The loudest of 16-bit native-endian samples on the bar's scale.
double levelOf(const QByteArray& samples)
{
    int peak = 0;
    const qsizetype count = samples.size() / qsizetype(sizeof(std::int16_t));
    for (qsizetype i = 0; i < count; ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, samples.constData() + i * qsizetype(sizeof(sample)), sizeof(sample));
        peak = std::max(peak, std::abs(int(sample)));
    }
    if (peak == 0) {
        return 0;
    }
    const double decibels = 20 * std::log10(double(peak) / 32768.0);
    return std::clamp((decibels + levelFloorDb) / levelFloorDb, 0.0, 1.0) * fullProgress;
}

} // namespace

AudioRecorder::AudioRecorder(AudioBackend& backend, QString directory, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_directory(std::move(directory))
{
    connect(&m_timer, &QTimer::timeout, this, &AudioRecorder::tick);
    m_backend.watchInputDevices(this, [this] { checkMicrophonePermission(); });
}

AudioRecorder::~AudioRecorder()
{
    m_capture.reset();
    m_audioFile.reset();
    dropPlayer();
    discardRecording();
}

QString AudioRecorder::defaultDirectory()
{
    // The runtime folder is the user's own and lives in memory; the cache folder serves where there is none.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    return base + QLatin1Char('/') + QString::fromLatin1(buildSettings::applicationId) + QStringLiteral("/recordings");
}

int AudioRecorder::removeLeftovers(const QString& directory)
{
    int removed = 0;
    QDir folder(directory);
    for (const QString& name : folder.entryList({QStringLiteral("*") + recordingSuffix}, QDir::Files | QDir::Hidden)) {
        if (folder.remove(name)) {
            ++removed;
        } else {
            logLine(QStringLiteral("Error(removeLeftovers): %1 could not be deleted").arg(folder.filePath(name)));
        }
    }
    if (removed > 0) {
        logLine(QStringLiteral("=> Removed %1 recordings left by an earlier run").arg(removed));
    }
    return removed;
}

void AudioRecorder::checkMicrophonePermission()
{
    logLine(QStringLiteral("=> checkMicrophonePermission()"));
    if (!m_backend.hasInputDevice()) {
        logLine(QStringLiteral("No audio input device found."));
        return;
    }
    logLine(QStringLiteral("Microphone access previously granted."));
    if (!m_hasAccess) {
        m_hasAccess = true;
        Q_EMIT changed();
    }
}

void AudioRecorder::startRecording()
{
    if (isRecording()) {
        return;
    }
    // A recording that brings no audio must not leave the previous one in its place.
    dropPlayer();
    discardRecording();
    OrError<AudioCapture> capture = m_backend.startCapture([this](const QByteArray& samples) { writeBuffer(samples); },
                                                           [this](const QString& error) { captureFailed(error); });
    if (!capture) {
        fail(QStringLiteral("AudioEngine didn't start: %1").arg(capture.error),
             tr("The microphone could not be started: %1").arg(capture.error));
        return;
    }
    m_capture = std::move(capture.value);
    m_abandoned = false;
    m_startTime.start();
    m_recordingLength = 0;
    m_inputLevel = 0;
    scheduleTimer(recordingTickMs, &AudioRecorder::m_recordingLength);
    Q_EMIT changed();
}

void AudioRecorder::stopRecording()
{
    if (!isRecording() || m_abandoned) {
        return;
    }
    // Delivers the last buffers, which may still end the recording through a failed write.
    std::unique_ptr<AudioCapture> capture = std::move(m_capture);
    capture->stop();
    capture.reset();
    m_abandoned = false;
    m_recordingLength = secondsSince(m_startTime);
    logLine(
        QStringLiteral("=> AudioRecorder.isRecording: false %1").arg(m_outputFile.value_or(QStringLiteral("none"))));
    finishAudioFile();
    m_timer.stop();
    Q_EMIT changed();
}

void AudioRecorder::play()
{
    if (!m_outputFile) {
        logLine(QStringLiteral("Audio file URL is nil"));
        return;
    }
    OrError<AudioPlayer> player = m_backend.play(*m_outputFile, [this](const QString& error) {
        fail(QStringLiteral("Could not create audio player: %1").arg(error),
             tr("The recording could not be played: %1").arg(error));
        m_timer.stop();
        Q_EMIT changed();
    });
    if (!player) {
        fail(QStringLiteral("Could not create audio player: %1").arg(player.error),
             tr("The recording could not be played: %1").arg(player.error));
        return;
    }
    m_audioPlayer = std::move(player.value);
    m_startTime.start();
    scheduleTimer(playbackTickMs, &AudioRecorder::m_playbackLength);
    Q_EMIT changed();
}

void AudioRecorder::stopPlayback()
{
    if (m_audioPlayer) {
        m_audioPlayer->stop();
    }
    m_timer.stop();
    m_playbackLength = 0;
    Q_EMIT changed();
}

void AudioRecorder::discardRecording()
{
    if (!m_outputFile) {
        return;
    }
    QFile::remove(*m_outputFile);
    m_outputFile.reset();
    Q_EMIT changed();
}

bool AudioRecorder::isPlaying() const
{
    return m_audioPlayer && m_audioPlayer->isPlaying();
}

double AudioRecorder::currentTime() const
{
    if (isRecording()) {
        return m_recordingLength;
    }
    if (m_audioPlayer) {
        const double moved = m_audioPlayer->currentTime() / m_audioPlayer->duration();
        if (!std::isnan(moved) && moved != 0) {
            return m_audioPlayer->currentTime();
        }
    }
    if (m_outputFile) {
        return m_recordingLength;
    }
    return m_audioPlayer ? m_audioPlayer->currentTime() : 0;
}

double AudioRecorder::progressValue() const
{
    if (m_audioPlayer) {
        return m_audioPlayer->currentTime();
    }
    return isRecording() ? m_inputLevel : 0;
}

double AudioRecorder::progressTotal() const
{
    return m_audioPlayer ? m_audioPlayer->duration() : fullProgress;
}

void AudioRecorder::writeBuffer(const QByteArray& samples)
{
    if (m_abandoned) {
        return;
    }
    m_inputLevel = levelOf(samples);
    if (!m_audioFile) {
        createAudioFile();
        if (!m_audioFile) {
            return;
        }
    }
    if (const std::optional<QString> error = m_audioFile->write(samples)) {
        // A file with a hole is no recording: it ends here, and the broken file goes.
        m_audioFile.reset();
        discardRecording();
        abandonRecording(QStringLiteral("Failed to write audio data to file: %1").arg(*error),
                         tr("The recording could not be written: %1").arg(*error));
    }
}

void AudioRecorder::createAudioFile()
{
    const QString path =
        m_directory + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + recordingSuffix;
    OrError<AudioFileWriter> writer =
        makePrivateFolder(m_directory)
            ? m_backend.createFileWriter(path)
            : OrError<AudioFileWriter>{nullptr, tr("the folder %1 cannot be made private").arg(m_directory)};
    if (!writer) {
        // Retrying at every buffer would only repeat the failure.
        QFile::remove(path);
        abandonRecording(QStringLiteral("Failed to create audio file: %1").arg(writer.error),
                         tr("The recording file could not be created: %1").arg(writer.error));
        return;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_audioFile = std::move(writer.value);
    m_outputFile = path;
}

void AudioRecorder::abandonRecording(const QString& line, const QString& message)
{
    m_abandoned = true;
    fail(line, message);
    // The capture is calling in: it ends once that call has returned.
    QTimer::singleShot(0, this, [this] {
        if (m_abandoned) {
            endCapture();
        }
    });
}

void AudioRecorder::endCapture()
{
    m_capture.reset();
    m_abandoned = false;
    m_recordingLength = secondsSince(m_startTime);
    m_timer.stop();
    Q_EMIT changed();
}

void AudioRecorder::finishAudioFile()
{
    if (!m_audioFile) {
        return;
    }
    const std::optional<QString> error = m_audioFile->finish();
    m_audioFile.reset();
    if (error) {
        discardRecording();
        fail(QStringLiteral("Failed to write audio data to file: %1").arg(*error),
             tr("The recording could not be written: %1").arg(*error));
    }
}

void AudioRecorder::captureFailed(const QString& error)
{
    if (!isRecording() || m_abandoned) {
        return;
    }
    // What was recorded until the microphone went away is kept.
    finishAudioFile();
    abandonRecording(QStringLiteral("AudioEngine stopped: %1").arg(error), tr("The microphone stopped: %1").arg(error));
}

void AudioRecorder::scheduleTimer(int intervalMs, double AudioRecorder::*field)
{
    m_timer.stop();
    m_tickField = field;
    m_timer.start(intervalMs);
}

void AudioRecorder::tick()
{
    this->*m_tickField = secondsSince(m_startTime);
    // Playback that reached the end of the file needs no more ticks.
    if (m_tickField == &AudioRecorder::m_playbackLength && !isPlaying()) {
        m_timer.stop();
    }
    Q_EMIT changed();
}

void AudioRecorder::dropPlayer()
{
    if (m_audioPlayer) {
        m_audioPlayer->stop();
        m_audioPlayer.reset();
    }
}

void AudioRecorder::fail(const QString& line, const QString& message)
{
    logLine(line);
    Q_EMIT failed(message);
}

} // namespace quillwork
