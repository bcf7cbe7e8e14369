#include "settings/SettingsView.h"

#include "app/AppSettings.h"
#include "base/WindowId.h"
#include "settings/AboutSettingsView.h"
#include "settings/BackendSetupHint.h"
#include "settings/CompactTabStyle.h"
#include "settings/GeneralSettingsView.h"
#include "settings/ModelSettingsView.h"
#include "settings/OllamaConnectionTest.h"
#include "settings/OllamaSettingsView.h"
#include "settings/PromptsSettingsView.h"
#include "settings/TokensSettingsView.h"
#include "widgets/AccessibleFactory.h"
#include "widgets/InfoView.h"
#include "widgets/TabBarAccessible.h"
#include "widgets/symbols/SettingsIcons.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillwork {

namespace {

// The tabs, whose tab bar tells a screen reader which tab is selected: its interface is chosen before it exists.
QTabWidget* makeTabs(QWidget* parent)
{
    installAccessibleFactory<TabBarAccessible::create>();
    return new QTabWidget(parent);
}

} // namespace

// Each tab is created, its screen event recorded, then it is added: the events follow the tab order.
SettingsView::SettingsView(const SettingsEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(environment.appSettings)
    , m_frame(new QVBoxLayout(this))
    , m_tabs(makeTabs(this))
{
    // The tabs sit flush with the top of the window and keep the usual margin elsewhere.
    const QMargins margins = m_frame->contentsMargins();
    m_frame->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    m_frame->addWidget(m_tabs);
    // Six titles with their symbol fit across the narrow window without scroll arrows.
    m_tabs->setIconSize(QSize(12, 12));
    m_tabs->tabBar()->setStyle(new CompactTabStyle(m_tabs->tabBar()));
    // Whole titles, never cut or scrolled: the window grows to fit them at the user's font.
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    m_tabs->tabBar()->setUsesScrollButtons(false);

    m_general = new GeneralSettingsView(environment);
    environment.screen(QStringLiteral("Settings - General"));
    addSettingsTab(m_general, tr("General"));

    m_model = new ModelSettingsView(environment.appSettings);
    environment.screen(QStringLiteral("Settings - Model"));
    addSettingsTab(m_model, tr("Model"));

    m_tokens = new TokensSettingsView(environment.appSettings);
    environment.screen(QStringLiteral("Settings - Tokens"));
    addSettingsTab(m_tokens, tr("Tokens"));

    auto* connectionTest = new OllamaConnectionTest(environment.appSettings, environment.ollama);
    m_ollama = new OllamaSettingsView(environment.appSettings, *connectionTest);
    connectionTest->setParent(m_ollama);
    environment.screen(QStringLiteral("Settings - Ollama"));
    addSettingsTab(m_ollama, tr("Ollama"));

    m_prompts = new PromptsSettingsView(environment.appSettings);
    environment.screen(QStringLiteral("Settings - Prompts"));
    addSettingsTab(m_prompts, tr("Prompts"));

    m_about = new AboutSettingsView(environment.versionChecker, environment.productSite);
    environment.screen(QStringLiteral("Settings - About"));
    addSettingsTab(m_about, tr("About"));

    m_tabs->setCurrentIndex(0);
    if (const std::optional<BackendSetupHint> hint = BackendSetupHint::of(m_appSettings)) {
        switch (hint->tab) {
        case BackendSetupHint::Tab::model:
            m_tabs->setCurrentWidget(m_model);
            break;
        case BackendSetupHint::Tab::tokens:
            m_tabs->setCurrentWidget(m_tokens);
            break;
        case BackendSetupHint::Tab::ollama:
            m_tabs->setCurrentWidget(m_ollama);
            break;
        case BackendSetupHint::Tab::other:
            break;
        }
    }
    showSetupHint();
    // The line speaks of the tab it is shown on.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::showSetupHint);
    // The window opens with the focus on the tabs, not in the first shortcut recorder: a focused recorder holds the
    // global shortcuts back.
    m_tabs->tabBar()->setFocus();
    connect(&environment.appSettings, &AppSettings::changed, this, &SettingsView::refresh);
}

void SettingsView::addSettingsTab(QWidget* tab, const QString& title)
{
    m_tabs->addTab(tab, SettingsIcons::tab(palette().color(QPalette::WindowText)), title);
}

void SettingsView::refresh()
{
    m_general->refresh();
    m_model->refresh();
    m_tokens->refresh();
    m_ollama->refresh();
    m_prompts->refresh();
    showSetupHint();
}

void SettingsView::showSetupHint()
{
    const std::optional<BackendSetupHint> hint = BackendSetupHint::of(m_appSettings);
    using Tab = BackendSetupHint::Tab;
    const QWidget* current = m_tabs->currentWidget();
    const Tab shown = current == m_model    ? Tab::model
                      : current == m_tokens ? Tab::tokens
                      : current == m_ollama ? Tab::ollama
                                            : Tab::other;
    const std::optional<QString> text = hint ? std::optional(hint->textOn(shown)) : std::nullopt;
    if (m_setupHint && m_setupHint->text() != text)
        delete m_setupHint;
    if (text && !m_setupHint) {
        m_setupHint = new InfoView(std::nullopt, *text, InfoLevels::info, this);
        m_setupHint->setObjectName(QStringLiteral("setupHint"));
        m_frame->insertWidget(0, m_setupHint);
    }
}

void SettingsView::showSection(const QString& section)
{
    if (section == WindowId::tokensSection)
        m_tabs->setCurrentWidget(m_tokens);
}

std::optional<QString> SettingsView::setupHintShown() const
{
    return m_setupHint ? m_setupHint->text() : std::nullopt;
}

// The tabs take the height of the tallest page at the window's width, so the window keeps its height from tab to
// tab. Pages whose text wraps have a height for each width, which the tab widget asks of the current page only.
void SettingsView::fitPagesToTallest()
{
    int tallest = 0;
    const int width = m_tabs->currentWidget()->width();
    for (int index = 0; index < m_tabs->count(); ++index) {
        const QWidget* page = m_tabs->widget(index);
        const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
        tallest = std::max({tallest, height, page->minimumSizeHint().height()});
    }
    // Fixed, since the tab widget asks its size of the shown page only: a page without wrapping text would give
    // its own preferred height instead.
    const int chrome = m_tabs->height() - m_tabs->currentWidget()->height();
    m_tabs->setFixedHeight(tallest + chrome);
}

bool SettingsView::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        fitPagesToTallest();
    // Coming back to the window shows what another window (or another settings object) changed meanwhile.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

} // namespace quillwork
