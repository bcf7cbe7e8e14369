#include "settings/PromptsSettingsView.h"

#include "app/AppSettings.h"
#include "settings/LinesTextEdit.h"
#include "settings/SettingsStyle.h"
#include "settings/TintedPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillwork {

PromptsSettingsView::PromptsSettingsView(AppSettings& appSettings, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(appSettings)
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);
    m_customPrompt = addField(tr("Define a custom prompt:"), 4, tr("Custom prompt"), false);
    m_casualSample = addField(tr("Apply a casual sample of your writing:"), 6, tr("Casual text sample"), true);
    m_professionalSample =
        addField(tr("Apply a professional sample of your writing:"), 6, tr("Professional text sample"), true);
    column->addStretch(1);
    refresh();

    // Only a real edit is stored: showing a default must not write it into the settings file.
    connect(m_customPrompt, &QPlainTextEdit::textChanged, this, [this] {
        if (m_customPrompt->toPlainText() != m_appSettings.customPrompt())
            m_appSettings.setCustomPrompt(m_customPrompt->toPlainText());
    });
    connect(m_casualSample, &QPlainTextEdit::textChanged, this, [this] {
        if (m_casualSample->toPlainText() != m_appSettings.casualSample())
            m_appSettings.setCasualSample(m_casualSample->toPlainText());
    });
    connect(m_professionalSample, &QPlainTextEdit::textChanged, this, [this] {
        if (m_professionalSample->toPlainText() != m_appSettings.professionalSample())
            m_appSettings.setProfessionalSample(m_professionalSample->toPlainText());
    });
}

void PromptsSettingsView::refresh()
{
    m_customPrompt->showText(m_appSettings.customPrompt());
    m_casualSample->showText(m_appSettings.casualSample());
    m_professionalSample->showText(m_appSettings.professionalSample());
}

LinesTextEdit* PromptsSettingsView::addField(const QString& title, int lines, const QString& placeholder, bool spaced)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (spaced)
        column->addSpacing(SettingsStyle::standardSpacing(this));
    column->addWidget(SettingsStyle::boldLabel(title, this));

    auto* panel = new TintedPanel(this);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* field = new LinesTextEdit(lines, placeholder, panel);
    field->setAccessibleName(title);
    panelLayout->addWidget(field);
    column->addWidget(panel);
    return field;
}

} // namespace quillwork
