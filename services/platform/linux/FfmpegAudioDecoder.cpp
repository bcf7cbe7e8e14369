#include "services/platform/linux/FfmpegAudioDecoder.h"

#include "services/platform/linux/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <stdexcept>

namespace quillwork {

FfmpegAudioDecoder::FfmpegAudioDecoder(const QString& filePath, int sampleRate)
{
    try {
        check(avformat_open_input(&m_format, filePath.toLocal8Bit().constData(), nullptr, nullptr),
              "opening the recording");
        check(avformat_find_stream_info(m_format, nullptr), "reading the recording");
        const AVCodec* decoder = nullptr;
        m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        check(m_streamIndex, "finding its sound");
        m_codec = avcodec_alloc_context3(decoder);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_codec || !m_frame || !m_packet) {
            throw std::runtime_error("out of memory");
        }
        check(avcodec_parameters_to_context(m_codec, m_format->streams[m_streamIndex]->codecpar),
              "reading the sound's format");
        check(avcodec_open2(m_codec, decoder, nullptr), "opening the decoder");
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        check(swr_alloc_set_opts2(&m_resampler, &mono, AV_SAMPLE_FMT_S16, sampleRate, &m_codec->ch_layout,
                                  m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr),
              "preparing the conversion");
        check(swr_init(m_resampler), "preparing the conversion");
    } catch (...) {
        release();
        throw;
    }
}

FfmpegAudioDecoder::~FfmpegAudioDecoder()
{
    release();
}

void FfmpegAudioDecoder::release()
{
    swr_free(&m_resampler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

std::vector<std::int16_t> FfmpegAudioDecoder::read()
{
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received >= 0) {
            std::vector<std::int16_t> samples = convertFrame();
            if (!samples.empty()) {
                return samples;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            return drainResampler();
        }
        if (received != AVERROR(EAGAIN)) {
            check(received, "decoding the recording");
        }
        if (m_inputEnded) {
            return drainResampler();
        }
        const int result = av_read_frame(m_format, m_packet);
        if (result == AVERROR_EOF) {
            m_inputEnded = true;
            check(avcodec_send_packet(m_codec, nullptr), "decoding the recording");
            continue;
        }
        check(result, "reading the recording");
        if (m_packet->stream_index == m_streamIndex) {
            const int sent = avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            check(sent, "decoding the recording");
        } else {
            av_packet_unref(m_packet);
        }
    }
}

std::vector<std::int16_t> FfmpegAudioDecoder::convertFrame()
{
    const int room = swr_get_out_samples(m_resampler, m_frame->nb_samples);
    check(room, "converting the sound");
    std::vector<std::int16_t> samples(std::size_t(room) + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    const int converted = swr_convert(m_resampler, &out, room + 1,
                                      const_cast<const std::uint8_t**>(m_frame->extended_data), m_frame->nb_samples);
    av_frame_unref(m_frame);
    check(converted, "converting the sound");
    samples.resize(std::size_t(converted));
    return samples;
}

std::vector<std::int16_t> FfmpegAudioDecoder::drainResampler()
{
    if (m_drained) {
        return {};
    }
    m_drained = true;
    const int room = swr_get_out_samples(m_resampler, 0);
    check(room, "converting the sound");
    std::vector<std::int16_t> samples(std::size_t(room) + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    const int converted = swr_convert(m_resampler, &out, room + 1, nullptr, 0);
    check(converted, "converting the sound");
    samples.resize(std::size_t(converted));
    return samples;
}

void FfmpegAudioDecoder::check(int result, const char* doing)
{
    if (result < 0) {
        throw std::runtime_error(ffmpegError(QString::fromLatin1(doing), result).toStdString());
    }
}

} // namespace quillwork
