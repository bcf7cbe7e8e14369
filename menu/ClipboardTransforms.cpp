#include "menu/ClipboardTransforms.h"

#include "app/CleanTextAction.h"
#include "app/PromptRequest.h"
#include "app/QuillworkApp.h"
#include "app/SoundCue.h"
#include "base/Log.h"
#include "menu/ClipboardPromptText.h"
#include "services/chat/ChatService.h"
#include "services/platform/ClipboardTextReader.h"
#include "vectorvault/Continuation.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillwork {

ClipboardTransforms::ClipboardTransforms(QuillworkApp& app, ChatService& chat, ClipboardTextReader& clipboard,
                                         std::function<void()> beep, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_chat(chat)
    , m_clipboard(clipboard)
    , m_beep(std::move(beep))
{}

void ClipboardTransforms::cleanText()
{
    performTransform(CleanTextAction::instruction, false);
}

void ClipboardTransforms::runCustomPrompt()
{
    performTransform(customPromptText(m_app.appSettings().customPrompt()), true);
}

void ClipboardTransforms::runEntry(const PromptEntry& entry, bool useAppModel)
{
    performTransform(entry.prompt, useAppModel);
    rememberMenuPrompt(entry.name, entry.prompt, useAppModel);
}

void ClipboardTransforms::replyWithCasualSample()
{
    replyWithSample(casualSampleName, casualReplyInstruction, m_app.appSettings().casualSample());
}

void ClipboardTransforms::replyWithProfessionalSample()
{
    replyWithSample(professionalSampleName, professionalReplyInstruction, m_app.appSettings().professionalSample());
}

void ClipboardTransforms::replyWithSample(const QString& name, const QString& instruction, const QString& sample)
{
    // The record keeps the whole prompt, so that a reuse replays the instruction and not the sample alone.
    const QString prompt = sampleReplyPrompt(instruction, sample);
    performTransform(prompt, true);
    rememberMenuPrompt(name, prompt, true);
}

void ClipboardTransforms::cleanCode()
{
    performTransform(cleanCodePrompt, false);
}

void ClipboardTransforms::runTransform(const QString& prompt, bool useAppModel)
{
    performTransform(prompt, useAppModel);
}

QString ClipboardTransforms::customPromptText(const QString& customPrompt)
{
    QString prompt = customPrompt.trimmed();
    while (prompt.startsWith(QLatin1Char(':'))) {
        prompt.remove(0, 1);
    }
    while (prompt.endsWith(QLatin1Char(':'))) {
        prompt.chop(1);
    }
    return prompt + QStringLiteral(": ");
}

QString ClipboardTransforms::sampleReplyPrompt(const QString& instruction, const QString& sample)
{
    return instruction + sample.trimmed();
}

QString ClipboardTransforms::query(const QString& prompt, const QString& clipboardText)
{
    if (prompt.contains(promptMarker)) {
        return QString(prompt).replace(promptMarker, clipboardText);
    }
    return promptRequest(prompt, clipboardText);
}

void ClipboardTransforms::performTransform(const QString& prompt, bool useAppModel)
{
    if (m_queryTask) {
        m_queryTask->cancel(); // nothing of it reaches the clipboard after this
    }
    m_app.setShowLoading(true);
    const AppSettings& settings = m_app.appSettings();
    const Model model = useAppModel ? settings.model() : settings.menuPromptModel();
    m_queryTask = m_chat.send(
        model, false, this,
        [this, prompt, model]() -> QFuture<QString> {
            return vectorvault::continueOn(this, m_clipboard.readText())
                .then([this, prompt, model](const ClipboardText& clipboard) {
                    return clipboardQuery(prompt, model, clipboard);
                });
        },
        [this](const std::optional<QString>& text, const std::optional<NetworkError>& error) {
            handleTransformResult(text, error);
        });
    // A task ends without a call when no back-end is usable, the clipboard holds no text, or a later Ollama request
    // took its place.
    connect(m_queryTask, &ChatTask::finished, this, [this](ChatTask::Outcome outcome) {
        if (outcome != ChatTask::Outcome::cancelled) {
            endTransform();
        }
    });
}

QString ClipboardTransforms::clipboardQuery(const QString& prompt, Model model, const ClipboardText& clipboard)
{
    const ClipboardPromptText copied = ClipboardPromptText::from(clipboard);
    if (!copied.text) {
        logLine(QStringLiteral("=> TextTransformMenuView.performTransform,refused: ") + copied.refusal);
        m_app.setShowErrorAlert(copied.refusal);
        return {};
    }
    logLine(QStringLiteral("=> TextTransformMenuView.performTransform,Querying... ") + rawValue(model));
    return query(prompt, *copied.text);
}

void ClipboardTransforms::handleTransformResult(const std::optional<QString>& text,
                                                const std::optional<NetworkError>& error)
{
    m_app.setShowLoading(false);
    playSoundCue(m_app.appSettings(), m_beep);
    if (text) {
        logLine(QStringLiteral("=> Answer ") + contentSize(*text));
        QGuiApplication::clipboard()->setText(*text, QClipboard::Clipboard);
        m_app.setShowSuccessAlert(successMessage);
    } else if (error) {
        logLine(QStringLiteral("Error in chat: ") + error->message);
        m_app.setShowErrorAlert(error->message);
    }
}

void ClipboardTransforms::endTransform()
{
    m_app.setShowLoading(false);
    Q_EMIT finished();
}

void ClipboardTransforms::rememberMenuPrompt(const QString& name, const QString& prompt, bool creativity)
{
    AppSettings& settings = m_app.appSettings();
    settings.setLastUsedMenuPromptName(name);
    settings.setLastUsedMenuPrompt(prompt);
    settings.setLastUsedMenuPromptCreativity(creativity);
}

} // namespace quillwork
