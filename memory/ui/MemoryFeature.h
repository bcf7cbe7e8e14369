#pragma once

#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;

namespace quillwork {

class AppSettings;
class ChatService;
class ClipboardTextReader;
class UserNotificationCenterProtocol;
struct ServiceEndpoints;

// The memory as the program wires it: the process-wide memory controller with the embedding provider chosen from
// the settings at launch, the content of the memorize ("content-window") and recall ("search-window") windows and
// of the memory list, and the load of the memory at launch. Making a memorize or recall view sends its screen
// event ("Memorize", "Recall").
class MemoryFeature final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoryFeature)

public:
    using ContentFactory = std::function<QWidget*()>;
    using ScreenEvent = std::function<void(const QString& title)>;

    // `directory` holds the memory file; empty means the user's data folder. `screen` sends a screen event (none
    // when empty).
    MemoryFeature(AppSettings& settings, QNetworkAccessManager& network, ChatService& chat,
                  UserNotificationCenterProtocol& notificationCenter, ClipboardTextReader& clipboard,
                  const ServiceEndpoints& endpoints, const QString& directory = {}, ScreenEvent screen = {},
                  QObject* parent = nullptr);

    SimilarityIndexController& memory() { return m_memory; }
    // `allowAutoClose`: whether a save may close the window (its own window; not the manager).
    ContentFactory memorizeView(bool allowAutoClose = true);
    ContentFactory recallView();
    ContentFactory itemListView();
    // Starts loading the memory file; the launch does not wait for it.
    void loadAtLaunch();

private:
    void sendScreenEvent(const QString& title) const;

    AppSettings& m_settings;
    QNetworkAccessManager& m_network;
    ChatService& m_chat;
    UserNotificationSender m_notifications;
    ClipboardTextReader& m_clipboard;
    ScreenEvent m_screen;
    SimilarityIndexController m_memory;
};

} // namespace quillwork
