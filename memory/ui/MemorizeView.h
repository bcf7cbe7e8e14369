#pragma once

#include "memory/MemorizeSession.h"
#include "widgets/InfoLevels.h"

#include <QPointer>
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
class ClipboardTextReader;
class CustomTextEditor;
class InfoView;
class SimilarityIndexController;
class Spinner;
class UserNotificationSender;

// The form in which the user gives the memory a text, a web address, or both, over a MemorizeSession. In its own
// window ("content-window") it may close itself after a successful save.
class MemorizeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemorizeView)

public:
    MemorizeView(AppSettings& settings, SimilarityIndexController& memory, QNetworkAccessManager& network,
                 UserNotificationSender& notifications, ClipboardTextReader& clipboard, bool allowAutoClose,
                 QWidget* parent = nullptr);

    MemorizeSession& session() { return m_session; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout();
    void refresh();
    void showMessage(QPointer<InfoView>& box, const std::optional<QString>& message, InfoLevels level,
                     const QString& name);

    AppSettings& m_settings;
    MemorizeSession m_session;

    QLineEdit* m_urlField = nullptr;
    Spinner* m_urlSpinner = nullptr;
    CustomTextEditor* m_editor = nullptr;
    QPushButton* m_submit = nullptr;
    Spinner* m_submitSpinner = nullptr;
    QCheckBox* m_closeToggle = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_storingGoesOn = nullptr;
    QVBoxLayout* m_messages = nullptr;
    QPointer<InfoView> m_successBox;
    QPointer<InfoView> m_errorBox;
    QPointer<InfoView> m_noticeBox;
};

} // namespace quillwork
