#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace quillwork {

class AppSettings;
class ClipboardTextReader;
class SimilarityIndexController;
class UserNotificationSender;
struct MemorizeNotice;
struct MemorizeOutcome;

// What the memorize window shows and does, without its widgets: the text and the web address to memorize, the
// fetch of the address's page, the memorize itself (source "user") through the memory controller, its progress
// and outcome, the notification and sound of a success, and the closing of a window that may close itself.
// Lives on the main thread.
class MemorizeSession final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemorizeSession)

public:
    static constexpr int successMessageMs = 8000;

    // `beep` sounds the desktop's alert after a success when the sounds setting is on.
    MemorizeSession(AppSettings& settings, SimilarityIndexController& memory, QNetworkAccessManager& network,
                    UserNotificationSender& notifications, ClipboardTextReader& clipboard, std::function<void()> beep,
                    bool allowAutoClose, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    const QString& url() const { return m_url; }
    // What the user typed; ignored while a save runs, whose fields are what is being saved.
    void setText(const QString& text);
    void setUrl(const QString& url);

    bool allowAutoClose() const { return m_allowAutoClose; }
    // A save runs, from the button until its outcome.
    bool isSaving() const { return m_saving; }
    bool isFetchingPage() const { return m_fetchingPage; }
    // Chunks stored so far and in all while memorizing.
    int progress() const { return m_progress; }
    int total() const { return m_total; }
    // A field holds something, and nothing runs.
    bool canSave() const;
    std::optional<QString> successMessage() const { return m_successMessage; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // Set when the memory file could not be read and was moved aside.
    std::optional<QString> memoryFileNotice() const;

    // Fills the address or the text from the clipboard once it is read: a one-line text starting with "http" is an
    // address. A clipboard that cannot be read is said as the error.
    void pasteFromClipboard();
    // Memorizes what the fields hold; afterwards the window closes when that is allowed, asked for and nothing
    // failed.
    void saveAndMaybeClose();
    void windowShown();
    void windowHidden();

Q_SIGNALS:
    void changed();
    // A save has ended, whatever came of it.
    void saveFinished();
    // The window that shows the session should close.
    void dismissRequested();

private:
    void save();
    static void memorize(MemorizeSession* session, SimilarityIndexController& memory, const MemorizeNotice& notice,
                         const QString& textToStore, const QString& address);
    MemorizeNotice notice() const;
    void finishSave(const MemorizeOutcome& outcome);
    static QString rememberedMessage();
    void succeed();
    void fail(const QString& message);
    void endSave(bool clearFields);

    AppSettings& m_settings;
    SimilarityIndexController& m_memory;
    QNetworkAccessManager& m_network;
    UserNotificationSender& m_notifications;
    ClipboardTextReader& m_clipboard;
    std::function<void()> m_beep;
    bool m_allowAutoClose;

    QString m_text;
    QString m_url;
    bool m_saving = false;
    bool m_fetchingPage = false;
    int m_progress = 0;
    int m_total = 100;
    std::optional<QString> m_successMessage;
    std::optional<QString> m_errorMessage;
    QTimer m_clearSuccess;
    // Only the latest read of the clipboard fills the fields.
    quint64 m_clipboardReads = 0;
};

} // namespace quillwork
