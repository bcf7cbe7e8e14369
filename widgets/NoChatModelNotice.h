#pragma once

#include <QWidget>

class QPushButton;

namespace quillwork {

class AppSettings;

// What a window that asks a chat model shows when no chat back-end is usable: a warning that says what to set up
// (an API token, or an Ollama server and model) and a button that opens the settings window.
class NoChatModelNotice final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoChatModelNotice)

public:
    explicit NoChatModelNotice(AppSettings& settings, QWidget* parent = nullptr);

    static QString title();
    static QString text();

    QPushButton* openSettingsButton() const { return m_openSettings; }

private:
    QPushButton* m_openSettings;
};

} // namespace quillwork
