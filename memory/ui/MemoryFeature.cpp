#include "memory/ui/MemoryFeature.h"

#include "memory/MemoryLaunch.h"
#include "memory/MemoryModelChoice.h"
#include "memory/ui/MemorizeView.h"
#include "memory/ui/RecallView.h"
#include "services/network/ServiceEndpoints.h"

namespace quillwork {

MemoryFeature::MemoryFeature(QNetworkAccessManager& network, ChatService& chat,
                             UserNotificationCenterProtocol& notificationCenter, const ServiceEndpoints& endpoints,
                             const QString& directory, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_chat(chat)
    , m_notifications(notificationCenter)
    , m_memory(QString::fromLatin1(memoryStoreName),
               chooseMemoryModel(m_settings, network, endpoints.openAI, endpoints.transferTimeout), directory)
{}

MemoryFeature::ContentFactory MemoryFeature::memorizeView()
{
    return [this] { return new MemorizeView(m_settings, m_memory, m_network, m_notifications, true); };
}

MemoryFeature::ContentFactory MemoryFeature::recallView()
{
    return [this] { return new RecallView(m_settings, m_memory, m_chat); };
}

void MemoryFeature::loadAtLaunch()
{
    loadMemoryAtLaunch(m_memory);
}

} // namespace quillwork
