#include "widgets/NoChatModelNotice.h"

#include "app/AppSettings.h"
#include "app/WindowOpener.h"
#include "base/WindowId.h"
#include "widgets/InfoView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillwork {

NoChatModelNotice::NoChatModelNotice(AppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_openSettings(new QPushButton(tr("Open Settings\u2026"), this))
{
    setObjectName(QStringLiteral("noChatModelNotice"));
    // As tall as its text: the window's spare room goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new InfoView(title(), text(), InfoLevels::warn, this));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_openSettings->setObjectName(QStringLiteral("openSettingsButton"));
    buttonRow->addWidget(m_openSettings);
    column->addLayout(buttonRow);
    connect(m_openSettings, &QPushButton::clicked, &settings, [] { WindowOpener::showWindow(WindowId::settings); });
}

QString NoChatModelNotice::title()
{
    return tr("No chat model is configured");
}

QString NoChatModelNotice::text()
{
    return tr("Add an OpenAI or Google Gemini API token on the Tokens tab of the settings, or an Ollama server and "
              "model on its Ollama tab, then choose the chat model.");
}

} // namespace quillwork
