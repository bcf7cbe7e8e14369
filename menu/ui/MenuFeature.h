#pragma once

#include "menu/ClipboardTransforms.h"
#include "menu/MenuScreenCapture.h"

#include <QObject>

#include <functional>

namespace quillwork {

class AnalyticsClient;
class ChatService;
class ClipboardTextReader;
class GlobalShortcuts;
class QuillworkApp;
class QuitOnceStored;
class ScreenshotService;
class SimilarityIndexController;
class TextRecognizer;
class TransformMenuView;
class TrayIcon;
class VersionChecker;

// What the tray's menu works with.
struct MenuServices {
    QuillworkApp& app;
    ChatService& chat;
    SimilarityIndexController& memory;
    VersionChecker& versionChecker;
    GlobalShortcuts& shortcuts;
    AnalyticsClient& analytics;
    ScreenshotService& screenshots;
    TextRecognizer& recognizer;
    ClipboardTextReader& clipboard;
    std::function<void()> beep;
    QuitOnceStored& quit;
};

// The tray's menu as the program wires it (by the composition root and the end-to-end tests): the clipboard
// transforms, the menu's screen capture, and the menu itself, handed to the tray icon.
class MenuFeature final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuFeature)

public:
    MenuFeature(const MenuServices& services, TrayIcon& tray, QObject* parent = nullptr);
    // Takes the menu back from the tray icon: its items act on this feature's parts.
    ~MenuFeature() override;

    ClipboardTransforms& transforms() { return m_transforms; }
    MenuScreenCapture& screenCapture() { return m_screenCapture; }
    TransformMenuView& menu() { return *m_menu; }

private:
    TrayIcon& m_tray;
    ClipboardTransforms m_transforms;
    MenuScreenCapture m_screenCapture;
    TransformMenuView* m_menu; // owned by the tray icon
};

} // namespace quillwork
