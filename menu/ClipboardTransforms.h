#pragma once

#include "app/PromptEntry.h"
#include "base/Model.h"
#include "services/chat/ChatTask.h"
#include "services/network/NetworkError.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quillwork {

class ChatService;
class ClipboardTextReader;
class QuillworkApp;
struct ClipboardText;

// The menu's prompts, run on the text the user copied: the prompt and the clipboard text make one request to the
// chat model, and the answer takes the text's place on the clipboard. Only the newest request may write the
// clipboard: starting one cancels the one before, whose end is then ignored. The outcome goes to the application's
// busy flag and messages (a notification and a sound follow from there). Main thread.
class ClipboardTransforms final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipboardTransforms)

public:
    static inline const QString cleanCodePrompt =
        QStringLiteral("Reformat the following code snippet for optimal readability and alignment, adhering to the "
                       "language's best practices: ");
    static inline const QString casualSampleName = QStringLiteral("Reply using casual sample");
    static inline const QString professionalSampleName = QStringLiteral("Reply using professional sample");
    // The copied message goes where the marker line stands, the user's sample after the last line.
    static inline const QString casualReplyInstruction =
        QStringLiteral("Reply to the following text using a friendly and casual tone, without using any emoji, "
                       "similar to the provided sample:\n<<PROMPT>>\nSample Casual Text: ");
    static inline const QString professionalReplyInstruction =
        QStringLiteral("Craft a professional response to the text provided below, maintaining a formal tone and "
                       "clarity, similar to the provided sample:\n<<PROMPT>>\nSample Professional Text: ");
    static inline const QString successMessage = QStringLiteral("Text transformed and copied to clipboard.");

    ClipboardTransforms(QuillworkApp& app, ChatService& chat, ClipboardTextReader& clipboard,
                        std::function<void()> beep, QObject* parent = nullptr);

    // The items of the menu. The model is the menu prompt model unless told otherwise.
    void cleanText();
    // The "customPrompt" setting, with the settings model.
    void runCustomPrompt();
    // A library entry; `useAppModel` picks the settings model. Becomes the last prompt.
    void runEntry(const PromptEntry& entry, bool useAppModel);
    // A reply in the manner of the user's sample, with the settings model. Becomes the last prompt.
    void replyWithCasualSample();
    void replyWithProfessionalSample();
    void cleanCode();
    // The last prompt again, as it was recorded.
    void runTransform(const QString& prompt, bool useAppModel);

    // "  Say it: " and ":Say it" both give "Say it: ".
    static QString customPromptText(const QString& customPrompt);
    // The instruction with the sample after it, trimmed.
    static QString sampleReplyPrompt(const QString& instruction, const QString& sample);
    // The request for a prompt on the clipboard text. A prompt with a marker of its own (a sample reply) takes the
    // text at its marker; any other follows the rule of every prompt (promptRequest).
    static QString query(const QString& prompt, const QString& clipboardText);

Q_SIGNALS:
    // The newest transform has ended: answered, failed, or stopped before it asked (no back-end, nothing copied).
    void finished();

private:
    void performTransform(const QString& prompt, bool useAppModel);
    // Once a back-end is known to be usable: the request on the clipboard text, or nothing, with a notification
    // that says why, when the clipboard holds no text a prompt can take.
    QString clipboardQuery(const QString& prompt, Model model, const ClipboardText& clipboard);
    void handleTransformResult(const std::optional<QString>& text, const std::optional<NetworkError>& error);
    void endTransform();
    void replyWithSample(const QString& name, const QString& instruction, const QString& sample);
    void rememberMenuPrompt(const QString& name, const QString& prompt, bool creativity);

    QuillworkApp& m_app;
    ChatService& m_chat;
    ClipboardTextReader& m_clipboard;
    std::function<void()> m_beep;
    QPointer<ChatTask> m_queryTask;
};

} // namespace quillwork
