#include "app/CleanTextAction.h"

#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/PromptRequest.h"
#include "app/SoundCue.h"
#include "base/Log.h"
#include "base/Model.h"
#include "services/SystemTextService.h"
#include "services/UserNotificationSender.h"
#include "services/chat/ChatService.h"
#include "vectorvault/Continuation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace quillwork {

namespace {

const QString errorTitle = QStringLiteral("Quillwork error");
const QString noSelectionMessage =
    QStringLiteral("Cannot get selected text for cleaning. Try copy, clean, paste instead.");
const QString unreadableSelectionMessage =
    QStringLiteral("The selected text cannot be read here: the page or document shows it to Quillwork only as "
                   "objects. Copy it with Ctrl+C, then choose Clean text in Quillwork's menu.");
const QString onClipboardTitle = QStringLiteral("Quillwork");
const QString selectionChangedMessage =
    QStringLiteral("The text changed before the answer came, so it was left as it is. The cleaned text is on the "
                   "clipboard.");
const QString writeFailedMessage =
    QStringLiteral("The application did not take the cleaned text. The cleaned text is on the clipboard.");
const QString clipboardNotWholeMessage =
    QStringLiteral("The cleaned text was pasted, but your clipboard could not be put back whole: part of it was too "
                   "large, or the application it came from did not answer in time.");
// The place may have taken the paste or not: the notice tells both outcomes, so that a user whose text was replaced
// is not sent to paste it a second time.
const QString unconfirmedPasteMessage = QStringLiteral(
    "Quillwork pasted the cleaned text over your selection. This application does not show whether the place takes "
    "typed text: in a text field your selection is now replaced; on a web page outside its fields nothing changed. "
    "The cleaned text is also on the clipboard.");
const QString readOnlyMessage =
    QStringLiteral("The selected text cannot be typed over here (a terminal, a read-only text or a web page outside "
                   "its fields). The cleaned text is on the clipboard.");

} // namespace

CleanTextAction::CleanTextAction(AppSettings& settings, BusyFlag& busy, SelectedTextBackend& selectedText,
                                 UserNotificationSender& notifications, ChatService& chat, std::function<void()> beep,
                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_busy(busy)
    , m_selectedText(selectedText)
    , m_notifications(notifications)
    , m_chat(chat)
    , m_beep(std::move(beep))
{}

CleanTextAction::~CleanTextAction() = default;

QString CleanTextAction::cleanTextPrompt(const QString& selectedText)
{
    return promptRequest(instruction, selectedText);
}

void CleanTextAction::cleanSelectedText()
{
    // The busy flag is set a moment after a run starts: a run of our own counts as busy too.
    if (m_busy.isLoading() || m_running) {
        return;
    }
    m_running = true;
    logLine(QStringLiteral("SHORTCUT> \\\\ clean text"));
    const Model model = m_settings.model();
    const QPointer<ChatTask> task = m_chat.send(
        model, false, this, [this, model] { return readPrompt(model); },
        [this](const std::optional<QString>& answer, const std::optional<NetworkError>& error) {
            applySelectionResult(answer, error);
        });
    connect(task, &ChatTask::finished, this, [this](ChatTask::Outcome outcome) { endWithoutAnswer(outcome); });
}

QFuture<QString> CleanTextAction::readPrompt(Model model)
{
    m_busy.setLoading(true);
    m_textService = std::make_unique<SystemTextService>(m_selectedText);
    return vectorvault::continueOn(this, m_textService->getSelectedText())
        .then([this, model](const std::optional<QString>& selectedText) {
            // A selection that is empty or only blanks (an empty line of a terminal) has nothing to clean: the
            // instruction alone would go to the model, and its answer would take the blanks' place.
            if (!selectedText || selectedText->trimmed().isEmpty()) {
                logLine(QStringLiteral("SHORTCUT> cannot get selected text"));
                const QString message =
                    m_textService->selectedTextUnreadable() ? unreadableSelectionMessage : noSelectionMessage;
                // Told whatever "showNotifications" says: the shortcut gave no other sign that it failed.
                m_notifications.sendUserNotification(errorTitle, message, m_settings.playSounds());
                beepWhenWanted();
                return QString();
            }
            logLine(QStringLiteral("SHORTCUT INPUT> \\\\ ") + contentSize(*selectedText));
            logLine(QStringLiteral("=> cleanText,Querying... ") + rawValue(model));
            return cleanTextPrompt(*selectedText);
        });
}

void CleanTextAction::endWithoutAnswer(ChatTask::Outcome outcome)
{
    switch (outcome) {
    case ChatTask::Outcome::answered:
    case ChatTask::Outcome::failed:
        return; // the answer's own road ends the run
    case ChatTask::Outcome::noBackEnd:
        logLine(QStringLiteral("SHORTCUT> \\\\ fail"));
        finish();
        return;
    case ChatTask::Outcome::notAsked:
    case ChatTask::Outcome::superseded:
    case ChatTask::Outcome::cancelled:
        m_busy.setLoading(false);
        finish();
        return;
    }
}

void CleanTextAction::applySelectionResult(const std::optional<QString>& answer,
                                           const std::optional<NetworkError>& error)
{
    beepWhenWanted();
    m_busy.setLoading(false);
    if (answer) {
        const QString text = *answer;
        vectorvault::continueOn(this, m_textService->replaceSelectedText(text))
            .then([this, text](SelectedTextBackend::WriteResult result) { reportWriteBack(result, text); });
        return;
    }
    if (error) {
        logLine(QStringLiteral("Error in setting selection: ") + error->message);
        // As for a missing selection: the busy symbol going away is no sign that it failed.
        m_notifications.sendUserNotification(errorTitle, error->message, m_settings.playSounds());
    }
    finish();
}

void CleanTextAction::reportWriteBack(SelectedTextBackend::WriteResult result, const QString& answer)
{
    using WriteResult = SelectedTextBackend::WriteResult;
    switch (result) {
    case WriteResult::replaced:
    case WriteResult::pasted:
    case WriteResult::pastedClipboardNotWhole:
        logLine(QStringLiteral("SHORTCUT OUTPUT> \\\\ ") + contentSize(answer));
        logLine(result == WriteResult::replaced ? QStringLiteral("=> cleanText, replaced in place")
                                                : QStringLiteral("=> cleanText, pasted over the selection"));
        if (result == WriteResult::pastedClipboardNotWhole) {
            logLine(QStringLiteral("=> cleanText, clipboard put back in part"));
            m_notifications.sendUserNotification(onClipboardTitle, clipboardNotWholeMessage, m_settings.playSounds());
        }
        break;
    case WriteResult::pastedUnconfirmed:
        // The paste left the answer on the clipboard: it is not lost where the place ignored the paste.
        logLine(QStringLiteral("SHORTCUT OUTPUT> \\\\ ") + contentSize(answer));
        logLine(QStringLiteral("=> cleanText, pasted where the application does not show whether it takes text; "
                               "answer left on the clipboard"));
        m_notifications.sendUserNotification(onClipboardTitle, unconfirmedPasteMessage, m_settings.playSounds());
        break;
    case WriteResult::selectionChanged:
    case WriteResult::failed:
    case WriteResult::readOnly:
        // Never overwrite what the user did meanwhile, and never lose the answer.
        logLine(QStringLiteral("SHORTCUT OUTPUT> answer put on the clipboard: ") + reasonFor(result));
        QGuiApplication::clipboard()->setText(answer);
        m_notifications.sendUserNotification(onClipboardTitle, clipboardMessageFor(result), m_settings.playSounds());
        break;
    }
    finish();
}

QString CleanTextAction::reasonFor(SelectedTextBackend::WriteResult result)
{
    switch (result) {
    case SelectedTextBackend::WriteResult::selectionChanged:
        return QStringLiteral("selection changed meanwhile");
    case SelectedTextBackend::WriteResult::readOnly:
        return QStringLiteral("the application takes no typed text");
    default:
        return QStringLiteral("cannot write the answer");
    }
}

QString CleanTextAction::clipboardMessageFor(SelectedTextBackend::WriteResult result)
{
    switch (result) {
    case SelectedTextBackend::WriteResult::selectionChanged:
        return selectionChangedMessage;
    case SelectedTextBackend::WriteResult::readOnly:
        return readOnlyMessage;
    default:
        return writeFailedMessage;
    }
}

void CleanTextAction::beepWhenWanted()
{
    playSoundCue(m_settings, m_beep);
}

void CleanTextAction::finish()
{
    m_textService.reset();
    m_running = false;
    Q_EMIT finished();
}

} // namespace quillwork
