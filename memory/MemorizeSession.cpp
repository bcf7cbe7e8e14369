#include "memory/MemorizeSession.h"

#include "app/AppSettings.h"
#include "base/Log.h"
#include "memory/MemorizeInput.h"
#include "memory/SimilarityIndexController.h"
#include "memory/WindowMemorize.h"
#include "services/UserNotificationSender.h"
#include "services/platform/ClipboardTextReader.h"
#include "services/web/UrlContents.h"
#include "vectorvault/Continuation.h"

#include <QPointer>
#include <QUrl>

namespace quillwork {
namespace {

const QString sourceLabel = QStringLiteral("user");

bool isLineBreak(QChar c)
{
    return (c >= QChar(0x0A) && c <= QChar(0x0D)) || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

QString trimmedOfLineBreaks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLineBreak(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isLineBreak(text.at(end - 1))) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace

MemorizeSession::MemorizeSession(AppSettings& settings, SimilarityIndexController& memory,
                                 QNetworkAccessManager& network, UserNotificationSender& notifications,
                                 ClipboardTextReader& clipboard, std::function<void()> beep, bool allowAutoClose,
                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_memory(memory)
    , m_network(network)
    , m_notifications(notifications)
    , m_clipboard(clipboard)
    , m_beep(std::move(beep))
    , m_allowAutoClose(allowAutoClose)
{
    m_clearSuccess.setSingleShot(true);
    m_clearSuccess.setInterval(successMessageMs);
    connect(&m_clearSuccess, &QTimer::timeout, this, [this] {
        m_successMessage.reset();
        Q_EMIT changed();
    });
    // The memory file's notice appears once the memory is loaded.
    connect(&m_memory, &SimilarityIndexController::changed, this, &MemorizeSession::changed);
}

void MemorizeSession::setText(const QString& text)
{
    if (m_saving || text == m_text) {
        return;
    }
    m_text = text;
    Q_EMIT changed();
}

void MemorizeSession::setUrl(const QString& url)
{
    if (m_saving || url == m_url) {
        return;
    }
    m_url = url;
    Q_EMIT changed();
}

bool MemorizeSession::canSave() const
{
    return !m_saving && (!m_text.isEmpty() || !m_url.isEmpty());
}

std::optional<QString> MemorizeSession::memoryFileNotice() const
{
    return m_memory.memoryFileNotice();
}

void MemorizeSession::pasteFromClipboard()
{
    // The fields are what is being saved.
    if (m_saving) {
        return;
    }
    // What the user types while the clipboard is read stays.
    const quint64 read = ++m_clipboardReads;
    const QString textBefore = m_text;
    const QString urlBefore = m_url;
    vectorvault::continueOn(this, m_clipboard.readText())
        .then([this, read, textBefore, urlBefore](const ClipboardText& clipboard) {
            if (read != m_clipboardReads || m_saving || m_text != textBefore || m_url != urlBefore) {
                return;
            }
            if (const std::optional<QString> failure = clipboard.readFailure()) {
                m_errorMessage = failure;
                Q_EMIT changed();
                return;
            }
            if (!clipboard.text || clipboard.text->isEmpty()) {
                return;
            }
            const QString trimmed = trimmedOfLineBreaks(*clipboard.text);
            logLine(QStringLiteral("=> Pasteboard: %1").arg(contentSize(trimmed)));
            if (trimmed.startsWith(QLatin1String("http")) && !trimmed.contains(QLatin1Char('\n'))) {
                m_url = trimmed;
            } else {
                m_text = trimmed;
            }
            Q_EMIT changed();
        });
}

void MemorizeSession::saveAndMaybeClose()
{
    if (!canSave()) {
        return;
    }
    save();
}

void MemorizeSession::save()
{
    m_saving = true;
    m_progress = 0;
    m_clearSuccess.stop();
    m_errorMessage.reset();
    m_successMessage.reset();
    logLine(QStringLiteral("=> Sending %1 %2").arg(contentSize(m_url), contentSize(m_text)));

    const MemorizeInput input = MemorizeInput::of(m_text, m_url);
    // The fields show what is fetched: an address typed in the text box moves to its own field, with its scheme.
    m_url = input.address;
    m_text = input.text;
    const QUrl pageUrl(input.address, QUrl::StrictMode);
    if (input.address.isEmpty() || !pageUrl.isValid()) {
        Q_EMIT changed();
        // An address that is none, alone, gives nothing to remember; beside a text it is only kept with it.
        if (!input.address.isEmpty() && input.textToStore().isEmpty()) {
            fail(tr("There is nothing to remember: no text came from %1.").arg(input.address));
            return;
        }
        memorize(this, m_memory, notice(), input.textToStore(), input.address);
        return;
    }
    m_fetchingPage = true;
    Q_EMIT changed();
    // The page is fetched and stored when the window closes meanwhile, by the rule of memorizeForWindow.
    // The fetch counts as a memorize under way until the page's text is handed on (or fails).
    vectorvault::continueOn(&m_notifications, fetchPage(m_network, pageUrl))
        .then([session = QPointer<MemorizeSession>(this), &memory = m_memory, notice = notice(), input,
               underWay = m_memory.memorizeUnderWay()](const FetchedPage& page) {
            // A page that gave nothing is an error, and nothing is stored: the typed text without its page is not
            // what the user asked to remember.
            if (!page.text) {
                if (session) {
                    session->fail(page.failure);
                } else {
                    notice.tellFailure(page.failure);
                }
                return;
            }
            const QString textToStore = input.textToStore(page.text);
            logLine(QStringLiteral("=> Got content %1").arg(contentSize(textToStore)));
            memorize(session, memory, notice, textToStore, input.address);
        });
}

// `session` may be gone already, or go while the text is stored.
void MemorizeSession::memorize(MemorizeSession* session, SimilarityIndexController& memory,
                               const MemorizeNotice& notice, const QString& textToStore, const QString& address)
{
    if (session) {
        session->m_fetchingPage = false;
        Q_EMIT session->changed();
    }
    memorizeForWindow(memory, textToStore, address, sourceLabel,
                      {session,
                       [session](int done, int total) {
                           session->m_progress = done;
                           session->m_total = total;
                           Q_EMIT session->changed();
                       }},
                      {session, [session](const MemorizeOutcome& outcome) { session->finishSave(outcome); }}, notice);
}

MemorizeNotice MemorizeSession::notice() const
{
    return {m_notifications, m_settings, m_beep, rememberedMessage()};
}

void MemorizeSession::finishSave(const MemorizeOutcome& outcome)
{
    if (const std::optional<QString> error = outcome.errorMessage()) {
        fail(*error);
        return;
    }
    succeed();
}

QString MemorizeSession::rememberedMessage()
{
    return tr("Your text has been remembered.");
}

void MemorizeSession::succeed()
{
    m_successMessage = rememberedMessage();
    m_clearSuccess.start();
    endSave(true);
}

// What could not be remembered stays in the fields, so the user can try again.
void MemorizeSession::fail(const QString& message)
{
    m_errorMessage = message;
    endSave(false);
}

void MemorizeSession::endSave(bool clearFields)
{
    m_saving = false;
    m_fetchingPage = false;
    m_progress = 0;
    if (clearFields) {
        m_text.clear();
        m_url.clear();
    }
    Q_EMIT changed();
    Q_EMIT saveFinished();
    if (m_allowAutoClose && m_settings.submitAndClose() && !m_errorMessage) {
        Q_EMIT dismissRequested();
    }
}

void MemorizeSession::windowShown()
{
    pasteFromClipboard();
}

void MemorizeSession::windowHidden()
{
    m_clearSuccess.stop();
    m_successMessage.reset();
    Q_EMIT changed();
}

} // namespace quillwork
