#pragma once

#include "base/Provider.h"
#include "services/network/NetworkError.h"

#include <QString>

namespace quillwork {

// The words every window and notification uses for a request to a model's service that failed: which service, what
// went wrong, and where the user fixes it ("Ollama at http://localhost:11434 is not answering: is it running?
// Settings → Ollama"). `ollamaAddress` is the address the request went to, for Ollama.
NetworkError explainedFailure(const NetworkError& error, Provider provider, const QString& ollamaAddress = {});

} // namespace quillwork
