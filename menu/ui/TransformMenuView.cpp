#include "menu/ui/TransformMenuView.h"

#include "app/AppSettings.h"
#include "app/GlobalShortcuts.h"
#include "app/MenuLabel.h"
#include "app/PromptLibrary.h"
#include "app/QuillworkApp.h"
#include "app/WindowOpener.h"
#include "base/WindowId.h"
#include "memory/QuitOnceStored.h"
#include "memory/SimilarityIndexController.h"
#include "menu/ClipboardTransforms.h"
#include "menu/MenuScreenCapture.h"
#include "services/AnalyticsClient.h"
#include "services/text/Units.h"
#include "services/version/VersionChecker.h"
#include "services/web/WebLinks.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/symbols/SymbolImage.h"

#include <QStyle>
#include <QTimer>

namespace quillwork {

TransformMenuView::TransformMenuView(QuillworkApp& app, ClipboardTransforms& transforms,
                                     MenuScreenCapture& screenCapture, SimilarityIndexController& memory,
                                     VersionChecker& versionChecker, GlobalShortcuts& shortcuts,
                                     AnalyticsClient& analytics, QuitOnceStored& quit, QWidget* parent)
    : QMenu(parent)
    , m_app(app)
    , m_transforms(transforms)
    , m_screenCapture(screenCapture)
    , m_memory(memory)
    , m_versionChecker(versionChecker)
    , m_shortcuts(shortcuts)
    , m_analytics(analytics)
{
    setToolTipsVisible(true);
    addUpdateNotice();

    QAction* cleanText = addShortcutItem(tr("Clean text"), ShortcutName::cleanText);
    cleanText->setToolTip(tr("Cleans up the text snippet"));
    connect(cleanText, &QAction::triggered, &m_transforms, &ClipboardTransforms::cleanText);
    QAction* customPrompt = addAction(tr("Custom prompt"));
    customPrompt->setToolTip(tr("Uses your custom prompt from settings"));
    connect(customPrompt, &QAction::triggered, &m_transforms, &ClipboardTransforms::runCustomPrompt);
    m_reuse = addAction(QString());
    connect(m_reuse, &QAction::triggered, this,
            [this] { m_transforms.runTransform(m_reusePrompt, m_reuseCreativity); });
    addWindowItem(menuLabel(tr("Q&A prompt...")), WindowId::qa);
    addSeparator();

    // Which model a submenu uses is fixed here: the writing sections use the settings model, the others the
    // cheaper menu prompt model.
    addPromptMenu(tr("Improve text"), improveTextPrompts(), false);
    addPromptMenu(tr("Translate text"), translateTextPrompts(), false);
    addPromptMenu(tr("Change style"), changeStylePrompts(), false);
    addPromptMenu(tr("Change tone"), changeTonePrompts(), false);
    addSeparator();
    addPromptMenu(tr("Creative text"), creativeTextPrompts(), true);
    addPromptMenu(tr("Documents"), documentPrompts(), true);
    addPromptMenu(tr("Extract data"), extractDataPrompts(), false);
    addRepliesMenu();
    addSeparator();
    QAction* cleanCode = addAction(tr("Clean code"));
    cleanCode->setToolTip(tr("Cleans up and formats the code snippet"));
    connect(cleanCode, &QAction::triggered, &m_transforms, &ClipboardTransforms::cleanCode);
    addPromptMenu(tr("Code transforms"), codeTransformPrompts(), false);
    addPromptMenu(tr("Code translation"), codeTranslationPrompts(), false);
    addSeparator();

    QAction* memorize = addShortcutItem(tr("Memorize..."), ShortcutName::memorize);
    connect(memorize, &QAction::triggered, this, [] { WindowOpener::showWindow(WindowId::content); });
    m_dictate = addShortcutItem(tr("Dictate..."), ShortcutName::dictate);
    connect(m_dictate, &QAction::triggered, this, [] { WindowOpener::showWindow(WindowId::voice); });
    m_captureScreen = addShortcutItem(tr("Capture screen..."), ShortcutName::screenshot);
    connect(m_captureScreen, &QAction::triggered, this, [this] {
        // The windows under the closed menu need a moment to draw themselves again, or the capture shows the menu.
        QTimer::singleShot(screenRepaintPause, &m_screenCapture, &MenuScreenCapture::performScreenshot);
    });
    QAction* recall = addShortcutItem(tr("Recall..."), ShortcutName::recall);
    connect(recall, &QAction::triggered, this, [] { WindowOpener::showWindow(WindowId::search); });
    addWindowItem(tr("Manage corpus..."), WindowId::manager);
    m_memorySize = addAction(QString());
    m_memorySize->setEnabled(false);
    addSeparator();
    addWindowItem(tr("Settings..."), WindowId::settings);
    addSeparator();
    addAction(tr("Quit Quillwork"), &quit, &QuitOnceStored::requestQuit);

    connect(this, &QMenu::aboutToShow, this, [this] {
        refresh();
        loadMemorySize();
        m_versionChecker.checkVersion();
    });
    connect(&m_app.appSettings(), &AppSettings::changed, this, &TransformMenuView::refresh);
    connect(&m_memory, &SimilarityIndexController::changed, this, &TransformMenuView::refresh);
    connect(&m_versionChecker, &VersionChecker::changed, this, &TransformMenuView::refresh);
    connect(&m_shortcuts, &GlobalShortcuts::shortcutChanged, this, &TransformMenuView::refresh);
    refresh();
}

void TransformMenuView::refresh()
{
    m_updateNotice->setVisible(m_versionChecker.isUpdateAvailable());
    refreshReuseItem();
    refreshShortcutItems();
    refreshMemoryItems();
}

void TransformMenuView::addUpdateNotice()
{
    m_updateNotice = addAction(tr("New version available..."));
    QFont font = m_updateNotice->font();
    font.setWeight(QFont::Black);
    m_updateNotice->setFont(font);
    connect(m_updateNotice, &QAction::triggered, this, &TransformMenuView::openUpdatePage);
}

QAction* TransformMenuView::addShortcutItem(const QString& text, ShortcutName name)
{
    QAction* action = addAction(text);
    m_shortcutItems.append({action, text, name});
    return action;
}

QAction* TransformMenuView::addWindowItem(const QString& text, const QString& windowId)
{
    QAction* action = addAction(text);
    connect(action, &QAction::triggered, this, [windowId] { WindowOpener::showWindow(windowId); });
    return action;
}

QMenu* TransformMenuView::addPromptMenu(const QString& title, const QList<PromptEntry>& entries, bool useAppModel)
{
    QMenu* menu = addMenu(title);
    menu->setToolTipsVisible(true);
    addPromptItems(menu, entries, useAppModel);
    return menu;
}

void TransformMenuView::addPromptItems(QMenu* menu, const QList<PromptEntry>& entries, bool useAppModel)
{
    for (const PromptEntry& entry : entries) {
        QAction* action = menu->addAction(menuLabel(entry.name));
        action->setToolTip(entry.helpText);
        connect(action, &QAction::triggered, this,
                [this, entry, useAppModel] { m_transforms.runEntry(entry, useAppModel); });
    }
}

void TransformMenuView::addRepliesMenu()
{
    QMenu* replies = addMenu(tr("Replies"));
    replies->setToolTipsVisible(true);
    QAction* casual = replies->addAction(ClipboardTransforms::casualSampleName);
    casual->setToolTip(tr("Replies to the text using your casual sample"));
    connect(casual, &QAction::triggered, &m_transforms, &ClipboardTransforms::replyWithCasualSample);
    QAction* professional = replies->addAction(ClipboardTransforms::professionalSampleName);
    professional->setToolTip(tr("Replies to the text using your professional sample"));
    connect(professional, &QAction::triggered, &m_transforms, &ClipboardTransforms::replyWithProfessionalSample);
    replies->addSeparator();
    addPromptItems(replies, replyPrompts(), false);
}

void TransformMenuView::refreshReuseItem()
{
    const AppSettings& settings = m_app.appSettings();
    const std::optional<QString> name = settings.lastUsedMenuPromptName();
    const std::optional<QString> prompt = settings.lastUsedMenuPrompt();
    const std::optional<bool> creativity = settings.lastUsedMenuPromptCreativity();
    const bool recorded = name && prompt && creativity;
    m_reuse->setVisible(recorded);
    if (!recorded) {
        return;
    }
    m_reusePrompt = *prompt;
    m_reuseCreativity = *creativity;
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_reuse->setIcon(symbolImage(QStringLiteral("repeat"), palette().color(QPalette::Text), iconSize));
    // The row holds the name and the symbol; the name gives way.
    const int nameWidth = reuseRowWidth - iconSize - fontMetrics().averageCharWidth();
    m_reuse->setText(menuLabel(fontMetrics().elidedText(*name, Qt::ElideRight, nameWidth)));
    m_reuse->setToolTip(tr("Reuse the last prompt: ") + *name);
}

void TransformMenuView::refreshShortcutItems()
{
    for (const ShortcutItem& item : std::as_const(m_shortcutItems)) {
        // After a tab, a menu shows the text in its shortcut column.
        const QString shortcut = m_shortcuts.displayText(item.name);
        item.action->setText(shortcut.isEmpty() ? item.text : item.text + QLatin1Char('\t') + shortcut);
        item.action->setShortcut(m_shortcuts.keyEquivalent(item.name));
    }
}

void TransformMenuView::refreshMemoryItems()
{
    const AppSettings& settings = m_app.appSettings();
    m_dictate->setVisible(!settings.availableAudioModels(allCases<AudioModel>()).isEmpty());
    const SimilarityIndexController::IndexPointer index = m_memory.similarityIndex();
    m_captureScreen->setVisible(!settings.availableVisionModels().isEmpty() && index);
    if (index) {
        m_memorySize->setText(tr("Uses ") + Units(index->approximateByteSize()).readableText());
    }
}

void TransformMenuView::loadMemorySize()
{
    if (m_memory.similarityIndex()) {
        return;
    }
    m_memorySize->setText(tr("Loading the memory…"));
    vectorvault::continueOn(this, m_memory.index())
        .then([this](const SimilarityIndexController::IndexPointer&) { refreshMemoryItems(); })
        .onFailed([this](const std::exception& error) { m_memorySize->setText(QString::fromUtf8(error.what())); });
}

void TransformMenuView::openUpdatePage()
{
    const QUrl site = VersionChecker::configuredProductSite().resolved(QUrl(QStringLiteral("/")));
    m_analytics.openedURL(site);
    openWebLink(site);
}

} // namespace quillwork
