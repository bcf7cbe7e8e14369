#pragma once

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quillwork {

class AppSettings;
class LinesTextEdit;
class OllamaConnectionTest;
class StatusLight;

// The "Ollama" tab: switch the Ollama back-end on, pick an installed model, set the server's address, and watch
// the live connection test (two lights and a transcript), which runs each time the tab comes on screen, on
// "Test chat" and when the typed address rests.
class OllamaSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OllamaSettingsView)

public:
    // How long the address field must rest before the edited address is tested.
    static constexpr int retestPauseMs = 800;

    OllamaSettingsView(AppSettings& appSettings, OllamaConnectionTest& connectionTest, QWidget* parent = nullptr);

    // Shows the stored settings.
    void refresh();

    QCheckBox* enableToggle() const { return m_enable; }
    QComboBox* modelPicker() const { return m_modelPicker; }
    QLineEdit* urlField() const { return m_url; }
    QToolButton* resetButton() const { return m_reset; }
    QPushButton* testChatButton() const { return m_testChat; }
    StatusLight* reachabilityLight() const { return m_reachability; }
    StatusLight* testLight() const { return m_tested; }
    LinesTextEdit* transcript() const { return m_transcript; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* introduction();
    QWidget* form();
    void showTestState();
    void showModels();
    void chatWithOllamaWhenNothingElseAnswers();

    AppSettings& m_appSettings;
    OllamaConnectionTest& m_connectionTest;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_modelPicker = nullptr;
    QLineEdit* m_url = nullptr;
    QToolButton* m_reset = nullptr;
    QPushButton* m_testChat = nullptr;
    StatusLight* m_reachability = nullptr;
    StatusLight* m_tested = nullptr;
    LinesTextEdit* m_transcript = nullptr;
    QTimer m_retestAfterEdit;
};

} // namespace quillwork
