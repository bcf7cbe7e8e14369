#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillwork {

class VersionChecker;

// The "About" tab: logo, name and tag line, the running version with the update notice, the product site and the
// feedback address (a new e-mail through the desktop's mail handler, or a copy to the clipboard).
class AboutSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutSettingsView)

public:
    static QString feedbackAddress();
    static QString feedbackSubject();

    // `productSite` empty: the tab shows no site.
    AboutSettingsView(VersionChecker& versionChecker, const QUrl& productSite, QWidget* parent = nullptr);
    ~AboutSettingsView() override;

    // The "mailto:" address the e-mail button hands to the desktop.
    static QUrl feedbackMailUrl();

    QPushButton* mailButton() const { return m_mailButton; }
    QToolButton* copyButton() const { return m_copyButton; }

private:
    QWidget* versionBlock();
    QWidget* feedbackRow();
    void composeFeedbackMail();
    void copyFeedbackAddress();

    VersionChecker& m_versionChecker;
    QPushButton* m_mailButton = nullptr;
    QToolButton* m_copyButton = nullptr;
};

} // namespace quillwork
