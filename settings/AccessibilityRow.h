#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quillwork {

class AccessibilityTrust;
class PermissionsService;
class StatusLight;

// The General tab's accessibility row: whether Quillwork may read and replace the selected text of other
// applications, a button that turns the desktop's accessibility service on, and a check every second while the
// row is on screen and access is not there yet.
class AccessibilityRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessibilityRow)

public:
    explicit AccessibilityRow(AccessibilityTrust& trust, QWidget* parent = nullptr);
    ~AccessibilityRow() override;

    QPushButton* enableButton() const { return m_enable; }
    StatusLight* light() const { return m_light; }
    // Whether trust checks are running.
    bool isPolling() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTrust(bool trusted);
    void enableAccessibility();

    AccessibilityTrust& m_trust;
    // Lives while the row is on screen: its checks end with it.
    QPointer<PermissionsService> m_permissions;
    QPushButton* m_enable;
    StatusLight* m_light;
    QLabel* m_unavailable;
};

} // namespace quillwork
