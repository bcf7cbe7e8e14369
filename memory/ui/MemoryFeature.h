#pragma once

#include "app/AppSettings.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;

namespace quillwork {

class ChatService;
class UserNotificationCenterProtocol;
struct ServiceEndpoints;

// The memory as the program wires it: the process-wide memory controller with the embedding provider chosen from
// the settings at launch, the content of the memorize ("content-window") and recall ("search-window") windows,
// and the load of the memory at launch.
class MemoryFeature final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoryFeature)

public:
    using ContentFactory = std::function<QWidget*()>;

    // `directory` holds the memory file; empty means the user's data folder.
    MemoryFeature(QNetworkAccessManager& network, ChatService& chat, UserNotificationCenterProtocol& notificationCenter,
                  const ServiceEndpoints& endpoints, const QString& directory = {}, QObject* parent = nullptr);

    SimilarityIndexController& memory() { return m_memory; }
    ContentFactory memorizeView();
    ContentFactory recallView();
    // Starts loading the memory file; the launch does not wait for it.
    void loadAtLaunch();

private:
    AppSettings m_settings;
    QNetworkAccessManager& m_network;
    ChatService& m_chat;
    UserNotificationSender m_notifications;
    SimilarityIndexController m_memory;
};

} // namespace quillwork
