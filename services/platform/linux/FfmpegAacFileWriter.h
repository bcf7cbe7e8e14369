#pragma once

#include "services/platform/AudioFileWriter.h"
#include "services/platform/OrError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace quillwork {

// FFmpeg's own AAC encoder into an MPEG-4 audio file (.m4a): 44100 Hz, one channel, 96 kbit/s.
class FfmpegAacFileWriter final : public AudioFileWriter {
public:
    static constexpr int sampleRate = 44100;
    static constexpr std::int64_t bitRate = 96'000;

    // Creates the file and writes its header.
    static OrError<AudioFileWriter> create(const QString& filePath);
    ~FfmpegAacFileWriter() override;
    FfmpegAacFileWriter(const FfmpegAacFileWriter&) = delete;
    FfmpegAacFileWriter& operator=(const FfmpegAacFileWriter&) = delete;

    std::optional<QString> write(const QByteArray& samples) override;
    std::optional<QString> finish() override;

private:
    FfmpegAacFileWriter() = default;
    std::optional<QString> open(const QString& filePath);
    // Encodes whole frames from the pending samples; with `last`, also the short rest and the encoder's delay.
    std::optional<QString> encodePending(bool last);
    std::optional<QString> sendFrame(const float* samples, int count);
    std::optional<QString> writePackets();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_finished = false;
    QByteArray m_oddByte;
    std::vector<float> m_pending;
    std::int64_t m_samplesSent = 0;
};

} // namespace quillwork
