#include "settings/OllamaSettingsView.h"

#include "app/AppSettings.h"
#include "base/Log.h"
#include "settings/LinesTextEdit.h"
#include "settings/OllamaConnectionTest.h"
#include "settings/SettingsStyle.h"
#include "settings/StatusLight.h"
#include "settings/TintedPanel.h"
#include "widgets/IconButtonName.h"
#include "widgets/symbols/SettingsIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillwork {

namespace {

// "Optional", small and gray on a faint capsule.
QLabel* badge(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    const bool dark = parent->palette().color(QPalette::Window).lightness() < 128;
    const QColor capsule = dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); border-radius: 8px; "
                                        "padding: 3px 5px; }")
                             .arg(parent->palette().color(QPalette::PlaceholderText).name())
                             .arg(capsule.red())
                             .arg(capsule.green())
                             .arg(capsule.blue())
                             .arg(capsule.alpha()));
    return label;
}

} // namespace

OllamaSettingsView::OllamaSettingsView(AppSettings& appSettings, OllamaConnectionTest& connectionTest, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(appSettings)
    , m_connectionTest(connectionTest)
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(introduction());
    column->addWidget(form());

    auto* panel = new TintedPanel(this);
    auto* panelLayout = new QVBoxLayout(panel);
    m_transcript = new LinesTextEdit(5, QString(), panel);
    m_transcript->setReadOnly(true);
    m_transcript->setAccessibleName(tr("Connection test"));
    panelLayout->addWidget(m_transcript);
    column->addSpacing(5);
    column->addWidget(panel);
    column->addStretch(1);

    // A changed address is tested again once the typing pauses, not at every key.
    m_retestAfterEdit.setSingleShot(true);
    m_retestAfterEdit.setInterval(retestPauseMs);
    connect(&m_retestAfterEdit, &QTimer::timeout, &m_connectionTest, &OllamaConnectionTest::testConnection);

    refresh();
    showModels();
    showTestState();
    connect(&m_appSettings, &AppSettings::changed, this, [this](SettingKey key) {
        if (key == SettingKey::ollamaEnabled || key == SettingKey::ollamaModel)
            chatWithOllamaWhenNothingElseAnswers();
    });
    connect(&m_connectionTest, &OllamaConnectionTest::changed, this, [this] {
        showModels();
        showTestState();
    });
}

QWidget* OllamaSettingsView::introduction()
{
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(SettingsStyle::markdownLabel(
        tr("Ollama lets you to run an AI model on your device or another server. Install Ollama from the "
           "[Ollama website](https://ollama.com) and a model from the [Ollama library](https://ollama.com/library), "
           "then configure it here."),
        block));
    layout->addWidget(SettingsStyle::markdownLabel(tr("`llama2:latest` is recommended for best results."), block));
    layout->addWidget(SettingsStyle::grayLabel(tr("Support: Chat + Embeddings"), block));
    return block;
}

QWidget* OllamaSettingsView::form()
{
    auto* block = new QWidget(this);
    auto* form = new QFormLayout(block);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* enableRow = new QHBoxLayout;
    enableRow->setContentsMargins(0, 10, 0, 10);
    m_enable = new QCheckBox(tr("Enable local Ollama models"), block);
    connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_appSettings.ollamaEnabled())
            m_appSettings.setOllamaEnabled(on);
        // Ticked is asked: what the test said while Ollama was off no longer holds.
        if (on)
            m_connectionTest.testConnection();
    });
    enableRow->addWidget(m_enable);
    enableRow->addWidget(badge(tr("Optional"), block));
    enableRow->addStretch(1);
    form->addRow(enableRow);

    m_modelPicker = new QComboBox(block);
    connect(m_modelPicker, &QComboBox::activated, this, [this](int index) {
        const QString name = m_modelPicker->itemData(index).toString();
        if (!name.isEmpty() && name != m_appSettings.ollamaModel())
            m_appSettings.setOllamaModel(name);
    });
    form->addRow(tr("Ollama model:"), m_modelPicker);

    auto* urlRow = new QHBoxLayout;
    m_url = new QLineEdit(block);
    m_url->setPlaceholderText(AppSettings::defaultOllamaURL());
    m_url->setAccessibleName(tr("Ollama server address"));
    connect(m_url, &QLineEdit::textEdited, this, [this](const QString& url) {
        m_appSettings.setOllamaURL(url);
        m_retestAfterEdit.start();
    });
    m_reset = new QToolButton(block);
    m_reset->setIcon(SettingsIcons::resetArrow(palette().color(QPalette::ButtonText), 14, devicePixelRatioF()));
    nameIconButton(*m_reset, tr("Back to %1").arg(AppSettings::defaultOllamaURL()));
    connect(m_reset, &QToolButton::clicked, this, [this] {
        m_appSettings.setOllamaURL(AppSettings::defaultOllamaURL());
        refresh();
        m_retestAfterEdit.start();
    });
    urlRow->addWidget(m_url, 1);
    urlRow->addWidget(m_reset);
    form->addRow(tr("URL:"), urlRow);

    auto* footnote = SettingsStyle::grayLabel(tr("Default: %1").arg(AppSettings::defaultOllamaURL()), block);
    QFont small = footnote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    footnote->setFont(small);
    form->addRow(QString(), footnote);

    auto* divider = new QFrame(block);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    form->addRow(divider);

    m_testChat = new QPushButton(tr("Test chat"), block);
    connect(m_testChat, &QPushButton::clicked, &m_connectionTest, &OllamaConnectionTest::testConnection);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_testChat);
    testRow->addStretch(1);
    form->addRow(tr("Connection:"), testRow);

    m_reachability = new StatusLight(block);
    m_tested = new StatusLight(block);
    form->addRow(QString(), m_reachability);
    form->addRow(QString(), m_tested);
    return block;
}

void OllamaSettingsView::refresh()
{
    const QSignalBlocker blocker(m_enable);
    m_enable->setChecked(m_appSettings.ollamaEnabled());
    if (m_url->text() != m_appSettings.ollamaURL())
        m_url->setText(m_appSettings.ollamaURL());
    showModels();
}

void OllamaSettingsView::showModels()
{
    const QSignalBlocker blocker(m_modelPicker);
    m_modelPicker->clear();
    const std::optional<QStringList>& models = m_connectionTest.ollamaModels();
    const auto addDisabled = [this](const QString& text) {
        m_modelPicker->addItem(text);
        auto* items = qobject_cast<QStandardItemModel*>(m_modelPicker->model());
        items->item(0)->setEnabled(false);
    };
    if (!models) {
        addDisabled(tr("Loading..."));
        return;
    }
    if (models->isEmpty()) {
        addDisabled(tr("No models installed"));
        return;
    }
    for (const QString& name : *models)
        m_modelPicker->addItem(name, name);
    // A stored model the server does not list leaves the picker without a choice.
    m_modelPicker->setCurrentIndex(m_modelPicker->findData(m_appSettings.ollamaModel()));
}

void OllamaSettingsView::showTestState()
{
    if (m_connectionTest.ollamaReachable())
        m_reachability->setState(SettingsStyle::green(), tr("Ollama connected!"));
    else if (const std::optional<QString>& problem = m_connectionTest.reachabilityProblem())
        m_reachability->setState(SettingsStyle::red(), *problem);
    else
        m_reachability->setState(SettingsStyle::red(), tr("Connecting..."));
    switch (m_connectionTest.chatState()) {
    case OllamaConnectionTest::ChatState::answered:
        m_tested->setState(SettingsStyle::green(), tr("Ollama tested!"));
        break;
    case OllamaConnectionTest::ChatState::failed:
        m_tested->setState(SettingsStyle::red(), tr("Test failed: the reason is below."));
        break;
    case OllamaConnectionTest::ChatState::notStarted:
        m_tested->setState(palette().color(QPalette::PlaceholderText), tr("Not tested."));
        break;
    case OllamaConnectionTest::ChatState::waiting:
        m_tested->setState(SettingsStyle::orange(), tr("Testing..."));
        break;
    }
    m_transcript->showText(m_connectionTest.ollamaTest());
}

// Enabling Ollama with a model is the whole set-up: a chat model that cannot answer gives way to it.
void OllamaSettingsView::chatWithOllamaWhenNothingElseAnswers()
{
    if (!m_appSettings.isAvailable(m_appSettings.model()) && m_appSettings.isAvailable(Model::ollama)) {
        logLine(QStringLiteral("=> Chat model: Ollama, the one set up"));
        m_appSettings.setModel(Model::ollama);
    }
}

// Showing the tab looks at the server and its models; the chat, seconds of a real model's work, waits to be asked.
void OllamaSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_connectionTest.checkServer();
}

void OllamaSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_retestAfterEdit.stop();
    m_connectionTest.stopPendingRuns();
}

} // namespace quillwork
