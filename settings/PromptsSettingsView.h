#pragma once

#include <QWidget>

namespace quillwork {

class AppSettings;
class LinesTextEdit;

// The "Prompts" tab: the custom prompt of the menu and the two samples of the user's writing. Every edit is
// stored at once, exactly as typed.
class PromptsSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PromptsSettingsView)

public:
    explicit PromptsSettingsView(AppSettings& appSettings, QWidget* parent = nullptr);

    // Shows the stored texts; a field whose text already matches keeps its cursor.
    void refresh();

private:
    LinesTextEdit* addField(const QString& title, int lines, const QString& placeholder, bool spaced);

    AppSettings& m_appSettings;
    LinesTextEdit* m_customPrompt;
    LinesTextEdit* m_casualSample;
    LinesTextEdit* m_professionalSample;
};

} // namespace quillwork
