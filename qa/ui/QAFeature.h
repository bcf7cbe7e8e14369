#pragma once

#include <QWidget>

#include <functional>

class QNetworkAccessManager;

namespace quillwork {

class AnalyticsClient;
class AppSettings;
class ChatService;
class ClipboardTextReader;

// The Q&A window as the program wires it: its content ("qa-window") over the program's settings and chat service,
// with the Ollama picker asking the server of the "ollamaURL" setting for its models.
class QAFeature final {
public:
    using ContentFactory = std::function<QWidget*()>;

    QAFeature(AppSettings& settings, ChatService& chat, AnalyticsClient& analytics, ClipboardTextReader& clipboard,
              QNetworkAccessManager& network);
    QAFeature(const QAFeature&) = delete;
    QAFeature& operator=(const QAFeature&) = delete;

    // A new QAView each time.
    ContentFactory qaView() const;

private:
    AppSettings& m_settings;
    ChatService& m_chat;
    AnalyticsClient& m_analytics;
    ClipboardTextReader& m_clipboard;
    QNetworkAccessManager& m_network;
};

} // namespace quillwork
