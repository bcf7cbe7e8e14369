#include "services/platform/linux/FfmpegAacFileWriter.h"

#include "services/platform/linux/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace quillwork {
namespace {

constexpr float int16Scale = 32768.0F;

} // namespace

OrError<AudioFileWriter> FfmpegAacFileWriter::create(const QString& filePath)
{
    std::unique_ptr<FfmpegAacFileWriter> writer(new FfmpegAacFileWriter);
    if (const std::optional<QString> error = writer->open(filePath)) {
        return {nullptr, *error};
    }
    return {std::move(writer), {}};
}

FfmpegAacFileWriter::~FfmpegAacFileWriter()
{
    if (m_format && m_format->pb) {
        avio_closep(&m_format->pb);
    }
    avformat_free_context(m_format);
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

std::optional<QString> FfmpegAacFileWriter::open(const QString& filePath)
{
    const QByteArray path = filePath.toLocal8Bit();
    // The container follows the file name's extension: ".m4a" gives the MPEG-4 audio muxer.
    int result = avformat_alloc_output_context2(&m_format, nullptr, nullptr, path.constData());
    if (result < 0 || !m_format) {
        return ffmpegError(QStringLiteral("choosing the container"), result);
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder) {
        return QStringLiteral("FFmpeg has no AAC encoder");
    }
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet) {
        return QStringLiteral("out of memory");
    }
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_codec->sample_rate = sampleRate;
    m_codec->bit_rate = bitRate;
    m_codec->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&m_codec->ch_layout, 1);
    if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((result = avcodec_open2(m_codec, encoder, nullptr)) < 0) {
        return ffmpegError(QStringLiteral("opening the AAC encoder"), result);
    }
    if ((result = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0) {
        return ffmpegError(QStringLiteral("describing the audio stream"), result);
    }
    m_stream->time_base = m_codec->time_base;
    if ((result = avio_open(&m_format->pb, path.constData(), AVIO_FLAG_WRITE)) < 0) {
        return ffmpegError(QStringLiteral("creating %1").arg(filePath), result);
    }
    if ((result = avformat_write_header(m_format, nullptr)) < 0) {
        return ffmpegError(QStringLiteral("writing the file header"), result);
    }
    return std::nullopt;
}

std::optional<QString> FfmpegAacFileWriter::write(const QByteArray& samples)
{
    if (m_finished) {
        return QStringLiteral("the file is already complete");
    }
    // A buffer may end inside a sample; its first byte waits for the next buffer.
    QByteArray bytes = m_oddByte + samples;
    m_oddByte = bytes.size() % 2 != 0 ? bytes.right(1) : QByteArray();
    const qsizetype count = bytes.size() / 2;
    const std::size_t start = m_pending.size();
    m_pending.resize(start + std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.constData() + 2 * i, sizeof sample);
        m_pending[start + std::size_t(i)] = float(sample) / int16Scale;
    }
    return encodePending(false);
}

std::optional<QString> FfmpegAacFileWriter::finish()
{
    if (m_finished) {
        return std::nullopt;
    }
    m_finished = true;
    if (const std::optional<QString> error = encodePending(true)) {
        return error;
    }
    const int result = av_write_trailer(m_format);
    if (result < 0) {
        return ffmpegError(QStringLiteral("writing the end of the file"), result);
    }
    avio_closep(&m_format->pb);
    return std::nullopt;
}

std::optional<QString> FfmpegAacFileWriter::encodePending(bool last)
{
    const auto frameSize = std::size_t(m_codec->frame_size);
    std::size_t used = 0;
    while (m_pending.size() - used >= frameSize || (last && used < m_pending.size())) {
        const std::size_t count = std::min(frameSize, m_pending.size() - used);
        if (const std::optional<QString> error = sendFrame(m_pending.data() + used, int(count))) {
            return error;
        }
        used += count;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
    if (!last) {
        return std::nullopt;
    }
    // Drains the encoder: its last packets come after the empty frame.
    const int result = avcodec_send_frame(m_codec, nullptr);
    if (result < 0) {
        return ffmpegError(QStringLiteral("ending the encoding"), result);
    }
    return writePackets();
}

std::optional<QString> FfmpegAacFileWriter::sendFrame(const float* samples, int count)
{
    av_frame_unref(m_frame);
    m_frame->format = m_codec->sample_fmt;
    m_frame->sample_rate = sampleRate;
    m_frame->nb_samples = count;
    int result = av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
    if (result >= 0) {
        result = av_frame_get_buffer(m_frame, 0);
    }
    if (result < 0) {
        return ffmpegError(QStringLiteral("making an audio frame"), result);
    }
    std::memcpy(m_frame->data[0], samples, sizeof(float) * std::size_t(count));
    m_frame->pts = m_samplesSent;
    m_samplesSent += count;
    if ((result = avcodec_send_frame(m_codec, m_frame)) < 0) {
        return ffmpegError(QStringLiteral("encoding"), result);
    }
    return writePackets();
}

std::optional<QString> FfmpegAacFileWriter::writePackets()
{
    for (;;) {
        int result = avcodec_receive_packet(m_codec, m_packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return std::nullopt;
        }
        if (result < 0) {
            return ffmpegError(QStringLiteral("encoding"), result);
        }
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        result = av_interleaved_write_frame(m_format, m_packet);
        if (result < 0) {
            return ffmpegError(QStringLiteral("writing the file"), result);
        }
    }
}

} // namespace quillwork
