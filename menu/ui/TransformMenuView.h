#pragma once

#include "app/PromptEntry.h"
#include "app/ShortcutName.h"

#include <QList>
#include <QMenu>

#include <chrono>

namespace quillwork {

class AnalyticsClient;
class ClipboardTransforms;
class GlobalShortcuts;
class MenuScreenCapture;
class QuillworkApp;
class QuitOnceStored;
class SimilarityIndexController;
class VersionChecker;

// The tray icon's menu: the prompts on the clipboard (the built-in library in its submenus, the custom prompt, the
// sample replies and the last prompt again), the memory's windows and screen capture, the memory's size, the
// settings and quit. Its items follow the current settings, memory and update check: it refreshes each time it is
// shown and whenever one of them changes, and a hidden item leaves no trace.
class TransformMenuView final : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransformMenuView)

public:
    // How wide the last prompt's row may get before its name is cut at the tail.
    static constexpr int reuseRowWidth = 150;
    // How long "Capture screen..." waits after the menu closed before it captures.
    static constexpr std::chrono::milliseconds screenRepaintPause{250};

    TransformMenuView(QuillworkApp& app, ClipboardTransforms& transforms, MenuScreenCapture& screenCapture,
                      SimilarityIndexController& memory, VersionChecker& versionChecker, GlobalShortcuts& shortcuts,
                      AnalyticsClient& analytics, QuitOnceStored& quit, QWidget* parent = nullptr);

    // Reads the settings, memory and update check afresh into the items.
    void refresh();

private:
    struct ShortcutItem {
        QAction* action;
        QString text;
        ShortcutName name;
    };

    void addUpdateNotice();
    QAction* addShortcutItem(const QString& text, ShortcutName name);
    QAction* addWindowItem(const QString& text, const QString& windowId);
    QMenu* addPromptMenu(const QString& title, const QList<PromptEntry>& entries, bool useAppModel);
    void addPromptItems(QMenu* menu, const QList<PromptEntry>& entries, bool useAppModel);
    void addRepliesMenu();
    void refreshReuseItem();
    void refreshShortcutItems();
    void refreshMemoryItems();
    void loadMemorySize();
    void openUpdatePage();

    QuillworkApp& m_app;
    ClipboardTransforms& m_transforms;
    MenuScreenCapture& m_screenCapture;
    SimilarityIndexController& m_memory;
    VersionChecker& m_versionChecker;
    GlobalShortcuts& m_shortcuts;
    AnalyticsClient& m_analytics;

    QAction* m_updateNotice = nullptr;
    QAction* m_reuse = nullptr;
    QAction* m_dictate = nullptr;
    QAction* m_captureScreen = nullptr;
    QAction* m_memorySize = nullptr;
    QList<ShortcutItem> m_shortcutItems;
    // The recorded last prompt, as it was when the menu last refreshed.
    QString m_reusePrompt;
    bool m_reuseCreativity = false;
};

} // namespace quillwork
