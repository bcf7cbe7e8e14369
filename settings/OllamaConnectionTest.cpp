#include "settings/OllamaConnectionTest.h"

#include "app/AppSettings.h"
#include "base/Log.h"
#include "services/clients/OllamaClient.h"
#include "services/network/ShownAddress.h"
#include "vectorvault/Continuation.h"

#include <QTimer>

namespace quillwork {

bool OllamaConnectionTest::isServerAddress(const QString& address)
{
    return OllamaClient::baseUrlFrom(address).isValid();
}

QString OllamaConnectionTest::transcriptHead(const QString& model, const QString& address)
{
    return QStringLiteral("Testing ") + model + QStringLiteral(" chat at ") + shownAddress(address) +
           QStringLiteral("...\nOutput: ");
}

OllamaConnectionTest::OllamaConnectionTest(AppSettings& appSettings, Backend backend, std::chrono::milliseconds pause,
                                           QObject* parent)
    : QObject(parent)
    , m_appSettings(appSettings)
    , m_backend(std::move(backend))
    , m_pause(pause)
{}

OllamaConnectionTest::~OllamaConnectionTest() = default;

namespace {

// Why an address cannot be a server, in words that say what to change.
QString addressProblem(const QString& address)
{
    if (address.trimmed().isEmpty())
        return OllamaConnectionTest::tr("no address is set");
    if (!address.contains(QLatin1String("://")))
        return OllamaConnectionTest::tr("the address must start with http:// or https://");
    return OllamaConnectionTest::tr("the address is not an http or https address with a host");
}

QString noModelInstalled(const QString& address)
{
    return OllamaConnectionTest::tr("No model is installed on the Ollama server at %1. Install one (for example with "
                                    "\"ollama pull llama2\"), then press Test chat.")
        .arg(shownAddress(address));
}

} // namespace

void OllamaConnectionTest::testConnection()
{
    start(true);
}

void OllamaConnectionTest::checkServer()
{
    start(false);
}

void OllamaConnectionTest::start(bool chat)
{
    const int run = ++m_lastRun;
    if (chat) {
        m_ollamaTested = false;
        m_chatState = ChatState::waiting;
    }
    m_reachabilityProblem.reset();
    Q_EMIT changed();

    const QString address = m_appSettings.ollamaURL();
    // An address that is not an http(s) URL with a host cannot be a server: nothing is sent anywhere.
    if (!isServerAddress(address)) {
        logLine(QStringLiteral("-> Ollama address is not an http or https URL with a host"));
        continueWhenReachable(run, chat, address, addressProblem(address));
        return;
    }
    vectorvault::continueOn(this, m_backend.unreachableBecause(OllamaClient::baseUrlFrom(address)))
        .then([this, run, chat, address](const std::optional<QString>& problem) {
            continueWhenReachable(run, chat, address, problem);
        });
}

void OllamaConnectionTest::continueWhenReachable(int run, bool chat, const QString& address,
                                                 const std::optional<QString>& problem)
{
    if (!isCurrent(run))
        return;
    m_ollamaReachable = !problem;
    if (problem) {
        logLine(QStringLiteral("-> Ollama not reachable: ") + *problem);
        m_reachabilityProblem = address.trimmed().isEmpty()
                                    ? tr("Not reachable: %1").arg(*problem)
                                    : tr("Not reachable at %1: %2").arg(shownAddress(address), *problem);
        // A check leaves the words of a chat asked for earlier.
        if (chat)
            m_chatState = ChatState::notStarted;
        Q_EMIT changed();
        Q_EMIT runEnded();
        return;
    }
    Q_EMIT changed();
    vectorvault::continueOn(this, m_backend.fetchModels())
        .then([this, run, chat, address](const std::optional<QStringList>& models) {
            continueWithModels(run, chat, address, models);
        });
}

void OllamaConnectionTest::continueWithModels(int run, bool withChat, const QString& address,
                                              const std::optional<QStringList>& models)
{
    if (!isCurrent(run))
        return;
    m_ollamaModels = models;
    // A new user has not chosen yet: the server's first model is a working choice they can change in the picker.
    if (m_appSettings.ollamaModel().isEmpty() && models && !models->isEmpty()) {
        logLine(QStringLiteral("=> Ollama model: the server's first"));
        m_appSettings.setOllamaModel(models->first());
    }
    if (!withChat) {
        // A chat asked for earlier keeps its words; before any, the transcript says how to have one.
        if (m_chatState == ChatState::notStarted && !m_cancelQuery) {
            m_ollamaTest = models && models->isEmpty() ? noModelInstalled(address)
                                                       : tr("Press Test chat to have the model answer a short test.");
        }
        Q_EMIT changed();
        Q_EMIT runEnded();
        return;
    }
    // The earlier chat is stopped first: its last words must not land after the new head.
    const int chat = ++m_chats;
    if (m_cancelQuery)
        std::exchange(m_cancelQuery, {})();
    if (models && models->isEmpty()) {
        endWithoutChat(noModelInstalled(address));
        return;
    }
    if (m_appSettings.ollamaModel().isEmpty()) {
        endWithoutChat(
            tr("No Ollama model is chosen, and the server at %1 did not list its models.").arg(shownAddress(address)));
        return;
    }
    m_ollamaTest = transcriptHead(m_appSettings.ollamaModel(), m_appSettings.ollamaURL());
    Q_EMIT changed();
    // The pause lets the lights and the model list show before the answer streams in; the window stays live.
    QTimer::singleShot(m_pause, this, [this, run, chat] { startChat(run, chat); });
}

void OllamaConnectionTest::endWithoutChat(const QString& transcript)
{
    m_ollamaTest = transcript;
    m_chatState = ChatState::notStarted;
    Q_EMIT changed();
    Q_EMIT runEnded();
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
        m_chatState = ChatState::answered;
    } else if (error) {
        m_ollamaTest = *error;
        m_chatState = ChatState::failed;
    } else {
        return;
    }
    Q_EMIT changed();
}

} // namespace quillwork
