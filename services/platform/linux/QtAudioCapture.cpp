#include "services/platform/linux/QtAudioCapture.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

namespace quillwork {
namespace {

QAudioFormat recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return {};
    case QAudio::OpenError:
        return QObject::tr("the audio input device could not be opened");
    case QAudio::IOError:
        return QObject::tr("the audio input device stopped delivering sound");
    case QAudio::UnderrunError:
        return QObject::tr("the audio input device fell behind");
    case QAudio::FatalError:
        return QObject::tr("the audio input device failed");
    }
    return QObject::tr("the audio input device failed");
}

} // namespace

OrError<AudioCapture> QtAudioCapture::start(AudioBackend::BufferHandler onBuffer, AudioBackend::ErrorHandler onError)
{
    std::unique_ptr<QtAudioCapture> capture(new QtAudioCapture(std::move(onBuffer), std::move(onError)));
    if (const std::optional<QString> error = capture->begin()) {
        return {nullptr, *error};
    }
    return {std::move(capture), {}};
}

QtAudioCapture::QtAudioCapture(AudioBackend::BufferHandler onBuffer, AudioBackend::ErrorHandler onError)
    : m_onBuffer(std::move(onBuffer))
    , m_onError(std::move(onError))
{}

QtAudioCapture::~QtAudioCapture()
{
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
    }
}

std::optional<QString> QtAudioCapture::begin()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        return tr("there is no audio input device");
    }
    if (!device.isFormatSupported(recordingFormat())) {
        return tr("%1 cannot record 16-bit mono sound at 44100 Hz").arg(device.description());
    }
    m_source = std::make_unique<QAudioSource>(device, recordingFormat());
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        return describe(m_source->error());
    }
    connect(m_device, &QIODevice::readyRead, this, &QtAudioCapture::readAvailable);
    connect(m_source.get(), &QAudioSource::stateChanged, this, &QtAudioCapture::onStateChanged);
    return std::nullopt;
}

void QtAudioCapture::stop()
{
    if (!m_device) {
        return;
    }
    // Stopping the source deletes its device: what it holds is read first.
    readAvailable();
    m_source->disconnect(this);
    m_device->disconnect(this);
    m_source->stop();
    m_device = nullptr;
}

void QtAudioCapture::readAvailable()
{
    const QByteArray samples = m_device->readAll();
    if (!samples.isEmpty()) {
        m_onBuffer(samples);
    }
}

void QtAudioCapture::onStateChanged()
{
    if (m_source->state() == QAudio::StoppedState && m_source->error() != QAudio::NoError) {
        m_onError(describe(m_source->error()));
    }
}

} // namespace quillwork
