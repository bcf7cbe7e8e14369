#pragma once

#include "settings/OllamaConnectionTest.h"

#include <chrono>

class QNetworkAccessManager;

namespace quillwork {

class AppSettings;
class ChatService;

// The Ollama tab's connection test on the real pieces: the Ollama client's reachability check, the server's model
// list, and the chat service with the Ollama model.
OllamaConnectionTest::Backend ollamaTestBackend(QNetworkAccessManager& network, AppSettings& appSettings,
                                                ChatService& chatService, std::chrono::milliseconds transferTimeout);

} // namespace quillwork
