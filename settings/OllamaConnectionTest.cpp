#include "settings/OllamaConnectionTest.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "services/clients/OllamaClient.h"

#include <QTimer>

namespace quillwork {

bool OllamaConnectionTest::isServerAddress(const QString& address)
{
    return OllamaClient::baseUrlFrom(address).isValid();
}

QString OllamaConnectionTest::transcriptHead(const QString& model, const QString& address)
{
    return QStringLiteral("Testing ") + model + QStringLiteral(" chat at ") + address + QStringLiteral("...\nOutput: ");
}

OllamaConnectionTest::OllamaConnectionTest(AppSettings& appSettings, Backend backend, std::chrono::milliseconds pause,
                                           QObject* parent)
    : QObject(parent)
    , m_appSettings(appSettings)
    , m_backend(std::move(backend))
    , m_pause(pause)
{}

OllamaConnectionTest::~OllamaConnectionTest() = default;

void OllamaConnectionTest::testConnection()
{
    const int run = ++m_lastRun;
    m_ollamaTested = false;
    Q_EMIT changed();

    const QString address = m_appSettings.ollamaURL();
    // An address that is not an http(s) URL with a host cannot be a server: nothing is sent anywhere.
    if (!isServerAddress(address)) {
        logLine(QStringLiteral("-> Ollama address is not an http or https URL with a host"));
        continueWhenReachable(run, false);
        return;
    }
    m_backend.isReachable(OllamaClient::baseUrlFrom(address)).then(this, [this, run](bool reachable) {
        continueWhenReachable(run, reachable);
    });
}

void OllamaConnectionTest::continueWhenReachable(int run, bool reachable)
{
    if (!isCurrent(run))
        return;
    m_ollamaReachable = reachable;
    Q_EMIT changed();
    if (!reachable) {
        Q_EMIT runEnded();
        return;
    }
    m_backend.fetchModels().then(this, [this, run](const std::optional<QStringList>& models) {
        if (!isCurrent(run))
            return;
        m_ollamaModels = models;
        // The earlier chat is stopped first: its last words must not land after the new head.
        const int chat = ++m_chats;
        if (m_cancelQuery)
            std::exchange(m_cancelQuery, {})();
        m_ollamaTest = transcriptHead(m_appSettings.ollamaModel(), m_appSettings.ollamaURL());
        Q_EMIT changed();
        // The pause lets the lights and the model list show before the answer streams in; the window stays live.
        QTimer::singleShot(m_pause, this, [this, run, chat] { startChat(run, chat); });
    });
}

// A run whose head a later run has replaced during the pause starts no chat of its own.
void OllamaConnectionTest::startChat(int run, int chat)
{
    if (isCurrent(run) && chat == m_chats) {
        m_cancelQuery = m_backend.chat(
            testPrompt, this, [this, chat](const std::optional<QString>& text, const std::optional<QString>& error) {
                takeTestOutput(chat, text, error);
            });
    }
    Q_EMIT runEnded();
}

void OllamaConnectionTest::stopPendingRuns()
{
    m_stoppedBefore = m_lastRun;
}

void OllamaConnectionTest::takeTestOutput(int chat, const std::optional<QString>& text,
                                          const std::optional<QString>& error)
{
    if (chat == m_chats)
        appendTestOutput(text, error);
}

void OllamaConnectionTest::appendTestOutput(const std::optional<QString>& text, const std::optional<QString>& error)
{
    if (text) {
        m_ollamaTest += *text;
        m_ollamaTested = true;
    } else if (error) {
        m_ollamaTest = *error;
    } else {
        return;
    }
    Q_EMIT changed();
}

} // namespace quillwork
