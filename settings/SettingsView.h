#pragma once

#include "settings/SettingsEnvironment.h"

#include <QPointer>

#include <QWidget>
#include <optional>

class QTabWidget;
class QVBoxLayout;

namespace quillwork {

class AboutSettingsView;
class GeneralSettingsView;
class InfoView;
class ModelSettingsView;
class OllamaSettingsView;
class PromptsSettingsView;
class TokensSettingsView;

// The content of the settings window: the tabs General, Model, Tokens, Ollama, Prompts and About. Building it
// records one screen event per tab, in tab order; choosing a tab records nothing. It starts on General, unless the
// chat model cannot answer yet: then it starts on the tab where that is set up, and a line above the tabs says what
// to do until it is done.
class SettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)

public:
    explicit SettingsView(const SettingsEnvironment& environment, QWidget* parent = nullptr);

    // Every tab shows the stored settings again.
    void refresh();

    QTabWidget* tabs() const { return m_tabs; }
    GeneralSettingsView* generalTab() const { return m_general; }
    ModelSettingsView* modelTab() const { return m_model; }
    TokensSettingsView* tokensTab() const { return m_tokens; }
    OllamaSettingsView* ollamaTab() const { return m_ollama; }
    PromptsSettingsView* promptsTab() const { return m_prompts; }
    AboutSettingsView* aboutTab() const { return m_about; }
    // The line that says what to set up; nothing once the chat model can answer.
    std::optional<QString> setupHintShown() const;
    // Turns to a tab by its section name (WindowId::tokensSection); another name changes nothing.
    Q_INVOKABLE void showSection(const QString& section);

protected:
    bool event(QEvent* event) override;

private:
    void addSettingsTab(QWidget* tab, const QString& title);
    void showSetupHint();
    void fitPagesToTallest();

    AppSettings& m_appSettings;
    QVBoxLayout* m_frame;
    QPointer<InfoView> m_setupHint;
    QTabWidget* m_tabs;
    GeneralSettingsView* m_general;
    ModelSettingsView* m_model;
    TokensSettingsView* m_tokens;
    OllamaSettingsView* m_ollama;
    PromptsSettingsView* m_prompts;
    AboutSettingsView* m_about;
};

} // namespace quillwork
