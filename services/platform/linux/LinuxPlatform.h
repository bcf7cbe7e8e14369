#pragma once

#include "services/platform/AccessibilityTrust.h"
#include "services/platform/AudioBackend.h"
#include "services/platform/ClipboardTextReader.h"
#include "services/platform/GlobalShortcutBackend.h"
#include "services/platform/ScreenshotBackend.h"
#include "services/platform/SelectedTextBackend.h"
#include "services/platform/SpeechRecognitionBackend.h"
#include "services/platform/TextRecognizer.h"
#include "services/platform/UserNotificationCenterProtocol.h"

#include <memory>

namespace quillwork {

// The platform back-ends of a Linux desktop session, chosen at start: X11 key grabs when Qt runs on X11 (or
// XWayland), freedesktop notifications when there is a session bus, AT-SPI for selected text (with the X11
// selection-and-paste road) and accessibility trust, the clipboard's text on an X connection of our own, Qt Multimedia
// with FFmpeg for audio, PocketSphinx for speech, the X server for screen capture and Tesseract for text recognition;
// the null back-end of an interface where its service is missing (no session bus, no X11). Create after the application
// object.
class LinuxPlatform final {
public:
    LinuxPlatform();
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    UserNotificationCenterProtocol& notificationCenter() { return *m_notificationCenter; }
    GlobalShortcutBackend& globalShortcutBackend() { return *m_globalShortcutBackend; }
    SelectedTextBackend& selectedText() { return *m_selectedText; }
    ClipboardTextReader& clipboardText() { return *m_clipboardText; }
    AccessibilityTrust& accessibilityTrust() { return *m_accessibilityTrust; }
    AudioBackend& audio() { return *m_audio; }
    SpeechRecognitionBackend& speechRecognition() { return *m_speechRecognition; }
    ScreenshotBackend& screenshotBackend() { return *m_screenshotBackend; }
    TextRecognizer& textRecognizer() { return *m_textRecognizer; }

private:
    std::unique_ptr<UserNotificationCenterProtocol> m_notificationCenter;
    std::unique_ptr<GlobalShortcutBackend> m_globalShortcutBackend;
    std::unique_ptr<SelectedTextBackend> m_selectedText;
    std::unique_ptr<ClipboardTextReader> m_clipboardText;
    std::unique_ptr<AccessibilityTrust> m_accessibilityTrust;
    std::unique_ptr<AudioBackend> m_audio;
    std::unique_ptr<SpeechRecognitionBackend> m_speechRecognition;
    std::unique_ptr<ScreenshotBackend> m_screenshotBackend;
    std::unique_ptr<TextRecognizer> m_textRecognizer;
};

} // namespace quillwork
