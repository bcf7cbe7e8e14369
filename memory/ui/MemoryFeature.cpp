#include "memory/ui/MemoryFeature.h"

#include "memory/MemoryLaunch.h"
#include "memory/MemoryModelChoice.h"
#include "memory/ui/ItemListView.h"
#include "memory/ui/MemorizeView.h"
#include "memory/ui/RecallView.h"
#include "services/network/ServiceEndpoints.h"

namespace quillwork {

MemoryFeature::MemoryFeature(AppSettings& settings, QNetworkAccessManager& network, ChatService& chat,
                             UserNotificationCenterProtocol& notificationCenter, ClipboardTextReader& clipboard,
                             const ServiceEndpoints& endpoints, const QString& directory, ScreenEvent screen,
                             QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(network)
    , m_chat(chat)
    , m_notifications(notificationCenter)
    , m_clipboard(clipboard)
    , m_screen(std::move(screen))
    , m_memory(QString::fromLatin1(memoryStoreName),
               chooseMemoryModel(m_settings, network, endpoints.openAI, endpoints.transferTimeout), directory)
{}

MemoryFeature::ContentFactory MemoryFeature::memorizeView(bool allowAutoClose)
{
    return [this, allowAutoClose] {
        sendScreenEvent(QStringLiteral("Memorize"));
        return new MemorizeView(m_settings, m_memory, m_network, m_notifications, m_clipboard, allowAutoClose);
    };
}

MemoryFeature::ContentFactory MemoryFeature::recallView()
{
    return [this] {
        sendScreenEvent(QStringLiteral("Recall"));
        return new RecallView(m_settings, m_memory, m_chat);
    };
}

MemoryFeature::ContentFactory MemoryFeature::itemListView()
{
    return [this] { return new ItemListView(m_memory); };
}

void MemoryFeature::sendScreenEvent(const QString& title) const
{
    if (m_screen) {
        m_screen(title);
    }
}

void MemoryFeature::loadAtLaunch()
{
    loadMemoryAtLaunch(m_memory);
}

} // namespace quillwork
