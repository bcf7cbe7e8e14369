#pragma once

#include "dictation/Transcription.h"
#include "services/network/ServiceEndpoints.h"

#include <QPointer>

class QNetworkAccessManager;

namespace quillwork {

class HttpExchange;
struct NetworkError;

// A recording transcribed by OpenAI's Whisper: the file is uploaded as "audio.m4a" with the model "whisper-1"
// under the user's OpenAI token.
class WhisperTranscription final : public Transcription {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhisperTranscription)

public:
    // The most the service takes in one upload.
    static constexpr qint64 maximumFileSize = 25LL * 1024 * 1024;

    WhisperTranscription(QString filePath, QString token, QNetworkAccessManager& network, ServiceEndpoints endpoints,
                         QObject* parent = nullptr);

    void start() override;

private:
    void upload(const QByteArray& audio);
    void readAnswer(const QByteArray& body);
    void fail(const QString& description);

    QString m_filePath;
    QString m_token;
    QNetworkAccessManager& m_network;
    ServiceEndpoints m_endpoints;
    QPointer<HttpExchange> m_exchange;
};

} // namespace quillwork
