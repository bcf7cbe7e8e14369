#include "services/platform/linux/LinuxPlatform.h"

#include "services/platform/NullAccessibilityTrust.h"
#include "services/platform/NullGlobalShortcutBackend.h"
#include "services/platform/NullNotificationCenter.h"
#include "services/platform/NullScreenshotBackend.h"
#include "services/platform/QtClipboardTextReader.h"
#include "services/platform/linux/AtspiBusStatus.h"
#include "services/platform/linux/DesktopSelectedTextBackend.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "services/platform/linux/PocketSphinxRecognizer.h"
#include "services/platform/linux/QtAudioBackend.h"
#include "services/platform/linux/TesseractTextRecognizer.h"
#include "services/platform/linux/X11ClipboardTextReader.h"
#include "services/platform/linux/X11ScreenshotBackend.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"

#include <QDBusConnection>

namespace quillwork {

LinuxPlatform::LinuxPlatform()
{
    const bool hasSessionBus = QDBusConnection::sessionBus().isConnected();
    if (hasSessionBus) {
        m_notificationCenter = std::make_unique<FreedesktopNotificationCenter>();
        m_accessibilityTrust = std::make_unique<AtspiBusStatus>();
    } else {
        m_notificationCenter = std::make_unique<NullNotificationCenter>();
        m_accessibilityTrust = std::make_unique<NullAccessibilityTrust>();
    }
    if (XcbGlobalShortcutBackend::isSupportedHere()) {
        m_globalShortcutBackend = std::make_unique<XcbGlobalShortcutBackend>();
    } else {
        m_globalShortcutBackend = std::make_unique<NullGlobalShortcutBackend>();
    }
    m_selectedText = std::make_unique<DesktopSelectedTextBackend>();
    m_clipboardText = X11ClipboardTextReader::open();
    if (!m_clipboardText) {
        m_clipboardText = std::make_unique<QtClipboardTextReader>();
    }
    m_audio = std::make_unique<QtAudioBackend>();
    m_speechRecognition = std::make_unique<PocketSphinxRecognizer>();
    if (X11ScreenshotBackend::isSupportedHere()) {
        m_screenshotBackend = std::make_unique<X11ScreenshotBackend>();
    } else {
        m_screenshotBackend = std::make_unique<NullScreenshotBackend>();
    }
    m_textRecognizer = std::make_unique<TesseractTextRecognizer>();
}

LinuxPlatform::~LinuxPlatform() = default;

} // namespace quillwork
