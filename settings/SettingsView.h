#pragma once

#include "settings/SettingsEnvironment.h"

#include <QWidget>

class QTabWidget;

namespace quillwork {

class AboutSettingsView;
class GeneralSettingsView;
class ModelSettingsView;
class OllamaSettingsView;
class PromptsSettingsView;
class TokensSettingsView;

// The content of the settings window: the tabs General, Model, Tokens, Ollama, Prompts and About. Building it
// records one screen event per tab, in tab order; choosing a tab records nothing. It starts on General.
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

protected:
    bool event(QEvent* event) override;

private:
    void addSettingsTab(QWidget* tab, const QString& title);

    QTabWidget* m_tabs;
    GeneralSettingsView* m_general;
    ModelSettingsView* m_model;
    TokensSettingsView* m_tokens;
    OllamaSettingsView* m_ollama;
    PromptsSettingsView* m_prompts;
    AboutSettingsView* m_about;
};

} // namespace quillwork
