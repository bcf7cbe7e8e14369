#include "FakeAudioBackend.h"

#include "services/platform/linux/FfmpegAacFileWriter.h"

#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <numbers>

using namespace quillwork;

namespace {

constexpr int sampleRate = 44100;

// Ends the backend's capture when the recorder drops it.
class Capture final : public AudioCapture {
public:
    explicit Capture(std::function<void()> end)
        : m_end(std::move(end))
    {}
    ~Capture() override { m_end(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    void stop() override { m_end(); }

private:
    std::function<void()> m_end;
};

} // namespace

OrError<AudioCapture> FakeAudioBackend::startCapture(BufferHandler onBuffer, ErrorHandler onError)
{
    if (!m_captureError.isEmpty()) {
        return {nullptr, m_captureError};
    }
    m_onBuffer = std::move(onBuffer);
    m_onError = std::move(onError);
    // A capture dropped after a newer one started leaves the newer one running.
    return {std::make_unique<Capture>([this, capture = ++m_captures] {
                if (capture == m_captures) {
                    m_onBuffer = nullptr;
                    m_onError = nullptr;
                }
            }),
            {}};
}

OrError<AudioFileWriter> FakeAudioBackend::createFileWriter(const QString& filePath)
{
    if (!m_fileError.isEmpty()) {
        return {nullptr, m_fileError};
    }
    return FfmpegAacFileWriter::create(filePath);
}

OrError<AudioPlayer> FakeAudioBackend::play(const QString& filePath, ErrorHandler)
{
    if (!QFileInfo::exists(filePath)) {
        return {nullptr, QStringLiteral("%1 does not exist").arg(filePath)};
    }
    return {std::make_unique<Player>(*this, 2.0), {}};
}

void FakeAudioBackend::watchInputDevices(QObject* context, std::function<void()> handler)
{
    m_deviceWatchers.append({context, std::move(handler)});
}

bool FakeAudioBackend::openSoundSettings()
{
    ++m_soundSettingsOpened;
    return m_soundSettings;
}

void FakeAudioBackend::setInputDevice(bool present)
{
    m_inputDevice = present;
    for (const auto& [context, handler] : std::as_const(m_deviceWatchers)) {
        if (context) {
            handler();
        }
    }
}

void FakeAudioBackend::speak(const QByteArray& samples)
{
    if (m_onBuffer) {
        m_onBuffer(samples);
    }
}

void FakeAudioBackend::loseMicrophone(const QString& error)
{
    if (m_onError) {
        m_onError(error);
    }
}

QByteArray FakeAudioBackend::tone(double seconds)
{
    const auto count = qsizetype(seconds * sampleRate);
    QByteArray samples(count * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::int16_t*>(samples.data());
    for (qsizetype i = 0; i < count; ++i) {
        out[i] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / sampleRate));
    }
    return samples;
}

FakeAudioBackend::Player::Player(FakeAudioBackend& backend, double duration)
    : m_backend(backend)
    , m_duration(duration)
{
    m_backend.m_player = this;
}

FakeAudioBackend::Player::~Player()
{
    if (m_backend.m_player == this) {
        m_backend.m_player = nullptr;
    }
}
