#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillwork {

class AppSettings;
class CustomTextEditor;
class InfoView;
class SimilarityIndexController;
class Spinner;
class UserNotificationSender;

// The form in which the user gives the memory a text, a web address, or both: the page's main text is fetched and
// memorized with the typed text, the memory file is saved, and the outcome is shown and notified. In its own window
// ("content-window") it may close itself after a successful save.
class MemorizeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemorizeView)

public:
    static constexpr int successMessageMs = 8000;

    MemorizeView(AppSettings& settings, SimilarityIndexController& memory, QNetworkAccessManager& network,
                 UserNotificationSender& notifications, bool allowAutoClose, QWidget* parent = nullptr);

    // Fills the address field or the editor from the clipboard: a one-line "http..." text is an address.
    void pasteFromClipboard();
    // Memorizes what the fields hold and closes the window when that is allowed, asked for and nothing failed.
    void saveAndMaybeClose();

    QString text() const;
    QString url() const;
    std::optional<QString> successMessage() const { return m_successMessage; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool isSaving() const { return m_showLoading; }

Q_SIGNALS:
    // A save has ended, whatever came of it.
    void saveFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout(bool allowAutoClose);
    void save();
    void fetchPageThenMemorize(const QString& typedText, const QString& address);
    void memorize(const QString& textToStore, const QString& address);
    void saveMemory();
    void succeed();
    void fail(const QString& message);
    void endSave(bool clearFields);
    void onSaveProgress(int done, int total);
    void setSuccessMessage(const std::optional<QString>& message);
    void setErrorMessage(const std::optional<QString>& message);
    void refresh();

    AppSettings& m_settings;
    SimilarityIndexController& m_memory;
    QNetworkAccessManager& m_network;
    UserNotificationSender& m_notifications;
    bool m_allowAutoClose;

    bool m_showLoading = false;
    bool m_showLoadingURL = false;
    bool m_isProcessing = false;
    std::optional<QString> m_successMessage;
    std::optional<QString> m_errorMessage;
    QTimer m_clearSuccess;

    QLineEdit* m_urlField = nullptr;
    Spinner* m_urlSpinner = nullptr;
    CustomTextEditor* m_editor = nullptr;
    QPushButton* m_submit = nullptr;
    Spinner* m_submitSpinner = nullptr;
    QCheckBox* m_closeToggle = nullptr;
    QProgressBar* m_progress = nullptr;
    QVBoxLayout* m_messages = nullptr;
    QPointer<InfoView> m_successBox;
    QPointer<InfoView> m_errorBox;
    QPointer<InfoView> m_noticeBox;
};

} // namespace quillwork
