#pragma once

#include "services/platform/SpeechRecognitionBackend.h"

#include <QPromise>

#include <memory>
#include <stdexcept>

// Speech recognition whose results the test gives, one recognition at a time.
class FakeSpeechRecognition final : public quillwork::SpeechRecognitionBackend {
public:
    bool isAvailable(const QLocale&) const override { return m_available; }
    QFuture<QString> recognize(const QString& filePath) override
    {
        ++m_calls;
        m_lastFile = filePath;
        m_promise = std::make_shared<QPromise<QString>>();
        m_promise->start();
        return m_promise->future();
    }

    void setAvailable(bool available) { m_available = available; }
    int calls() const { return m_calls; }
    QString lastFile() const { return m_lastFile; }
    bool lastWasCanceled() const { return m_promise && m_promise->isCanceled(); }

    // The transcript so far of the last recognition.
    void hear(const QString& text) { m_promise->addResult(text); }
    void finish(const QString& text)
    {
        m_promise->addResult(text);
        m_promise->finish();
    }
    void fail(const std::string& why)
    {
        m_promise->setException(std::make_exception_ptr(std::runtime_error(why)));
        m_promise->finish();
    }

private:
    bool m_available = true;
    int m_calls = 0;
    QString m_lastFile;
    std::shared_ptr<QPromise<QString>> m_promise;
};
