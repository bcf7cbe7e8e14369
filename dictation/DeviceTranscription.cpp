#include "dictation/DeviceTranscription.h"

#include "services/platform/SpeechRecognitionBackend.h"

#include <QLocale>
#include <QTimer>

namespace quillwork {

DeviceTranscription::DeviceTranscription(QString filePath, SpeechRecognitionBackend& recognition, QObject* parent)
    : Transcription(parent)
    , m_filePath(std::move(filePath))
    , m_recognition(recognition)
{
    connect(&m_watcher, &QFutureWatcher<QString>::resultReadyAt, this,
            [this](int index) { Q_EMIT partialResult(m_future.resultAt(index)); });
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &DeviceTranscription::end);
}

DeviceTranscription::~DeviceTranscription()
{
    m_watcher.disconnect(this);
    m_future.cancel();
}

void DeviceTranscription::start()
{
    if (!m_recognition.isAvailable(QLocale::system())) {
        // Signals come after start() has returned, as they do when the work runs.
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(tr("Speech recognition is not currently available.")); });
        return;
    }
    m_future = m_recognition.recognize(m_filePath);
    m_watcher.setFuture(m_future);
}

void DeviceTranscription::end()
{
    try {
        const QList<QString> results = m_future.results();
        Q_EMIT finished(results.isEmpty() ? QString() : results.last());
    } catch (const std::exception& error) {
        Q_EMIT failed(tr("Speech recognition failed: %1").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace quillwork
