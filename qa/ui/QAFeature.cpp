#include "qa/ui/QAFeature.h"

#include "app/AppSettings.h"
#include "qa/ui/QAView.h"
#include "services/clients/OllamaModels.h"

namespace quillwork {

QAFeature::QAFeature(AppSettings& settings, ChatService& chat, AnalyticsClient& analytics,
                     ClipboardTextReader& clipboard, QNetworkAccessManager& network)
    : m_settings(settings)
    , m_chat(chat)
    , m_analytics(analytics)
    , m_clipboard(clipboard)
    , m_network(network)
{}

QAFeature::ContentFactory QAFeature::qaView() const
{
    return [this] {
        return new QAView(m_settings, m_chat, m_analytics, m_clipboard,
                          [this] { return fetchOllamaModels(m_network, m_settings.ollamaURL()); });
    };
}

} // namespace quillwork
