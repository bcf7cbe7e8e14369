#include "dictation/WhisperTranscription.h"

#include "base/Log.h"
#include "services/clients/OpenAIClient.h"
#include "services/network/HttpExchange.h"
#include "services/network/ServiceFailure.h"
#include "vectorvault/Continuation.h"

#include <QFile>
#include <QtConcurrent>

namespace quillwork {
namespace {

struct Recording {
    QByteArray audio;
    QString error;
};

Recording readRecording(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QObject::tr("The recording %1 could not be read: %2").arg(path, file.errorString())};
    }
    if (file.size() > WhisperTranscription::maximumFileSize) {
        return {{},
                QObject::tr("The recording is larger than the 25 MB that Whisper takes: record less at a time, or use "
                            "on-device transcription.")};
    }
    return {file.readAll(), {}};
}

} // namespace

WhisperTranscription::WhisperTranscription(QString filePath, QString token, QNetworkAccessManager& network,
                                           ServiceEndpoints endpoints, QObject* parent)
    : Transcription(parent)
    , m_filePath(std::move(filePath))
    , m_token(std::move(token))
    , m_network(network)
    , m_endpoints(std::move(endpoints))
{}

void WhisperTranscription::start()
{
    logLine(QStringLiteral("=> speechToText..."));
    vectorvault::continueOn(this, QtConcurrent::run(readRecording, m_filePath))
        .then([this](const Recording& recording) {
            if (recording.error.isEmpty()) {
                upload(recording.audio);
            } else {
                fail(recording.error);
            }
        });
}

void WhisperTranscription::upload(const QByteArray& audio)
{
    const OpenAIClient client(m_network, m_endpoints.openAI, m_token, m_endpoints.timeouts());
    logLine(QStringLiteral("=> speechToText.transcribing..."));
    m_exchange = client.transcribe(audio, QStringLiteral("audio.m4a"), QStringLiteral("whisper-1"), this);
    connect(m_exchange, &HttpExchange::succeeded, this, &WhisperTranscription::readAnswer);
    connect(m_exchange, &HttpExchange::failed, this,
            [this](const NetworkError& error) { fail(explainedFailure(error, Provider::openai).message); });
}

void WhisperTranscription::readAnswer(const QByteArray& body)
{
    const std::optional<QString> text = OpenAIClient::transcriptionText(body);
    if (!text) {
        fail(tr("The transcription service sent an answer without a transcript."));
        return;
    }
    Q_EMIT finished(*text);
}

void WhisperTranscription::fail(const QString& description)
{
    Q_EMIT failed(description);
}

} // namespace quillwork
