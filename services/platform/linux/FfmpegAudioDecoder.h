#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace quillwork {

// Reads the first audio stream of a file as 16-bit mono samples at a chosen rate, a piece at a time, so that a long
// recording never sits in memory whole. Throws std::runtime_error, saying why, when the file cannot be decoded.
// Used on one thread at a time.
class FfmpegAudioDecoder final {
public:
    FfmpegAudioDecoder(const QString& filePath, int sampleRate);
    ~FfmpegAudioDecoder();
    FfmpegAudioDecoder(const FfmpegAudioDecoder&) = delete;
    FfmpegAudioDecoder& operator=(const FfmpegAudioDecoder&) = delete;

    // The next samples; empty once the whole file was read.
    std::vector<std::int16_t> read();

private:
    void release();
    static void check(int result, const char* doing);
    std::vector<std::int16_t> convertFrame();
    std::vector<std::int16_t> drainResampler();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_streamIndex = -1;
    bool m_inputEnded = false;
    bool m_drained = false;
};

} // namespace quillwork
