#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quillwork {

class AppSettings;

// The "Tokens" tab: the OpenAI and Gemini API tokens, marked "Enabled" when they have their provider's key
// prefix, with a warning while no back-end is usable and a line saying where the tokens are kept.
class TokensSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TokensSettingsView)

public:
    explicit TokensSettingsView(AppSettings& appSettings, QWidget* parent = nullptr);

    // Shows the stored tokens, the marks and the warning.
    void refresh();

    bool warningShown() const;
    bool openAIEnabledShown() const;
    bool geminiEnabledShown() const;
    QLineEdit* openAIField() const { return m_openAIField; }
    QLineEdit* geminiField() const { return m_geminiField; }
    QString storageText() const;
    // Why the tokens could not be saved, as shown; empty when nothing is shown.
    QString fileErrorText() const;

private:
    struct ProviderRows {
        QLabel* enabled;
        QLineEdit* field;
    };
    ProviderRows addProvider(QWidget* panel, const QString& title, int spaceAbove, const QString& example,
                             const QString& linkText, const QString& linkUrl, const QString& note);
    void showStoragePlace();
    QString newTokenPlace() const;
    void showFileError(const QString& error);

    AppSettings& m_appSettings;
    QLabel* m_warning;
    QLabel* m_storage;
    QLabel* m_fileError;
    QLabel* m_openAIEnabled;
    QLineEdit* m_openAIField;
    QLabel* m_geminiEnabled;
    QLineEdit* m_geminiField;
};

} // namespace quillwork
