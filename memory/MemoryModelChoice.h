#pragma once

#include "memory/MemoryModel.h"

#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace quillwork {

class AppSettings;

// The memory's embedding provider for this run, chosen by the "embeddingModel" setting's provider: OpenAI with the
// OpenAI token, Ollama with the Ollama address and model, else the on-device sentence model. A later change of
// these settings reaches the memory at the next launch.
MemoryModel chooseMemoryModel(const AppSettings& settings, QNetworkAccessManager& network, const QUrl& openAIBaseUrl,
                              std::chrono::milliseconds transferTimeout);

} // namespace quillwork
