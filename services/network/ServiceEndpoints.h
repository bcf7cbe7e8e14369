#pragma once

#include "services/network/RequestTimeouts.h"

#include <QUrl>

#include <chrono>

namespace quillwork {

// Where the remote services are, handed to each service by the composition root (tests hand in the fake
// back-end's address). The Ollama server's address is a setting and not part of this.
struct ServiceEndpoints {
    QUrl openAI;
    QUrl gemini;
    // The longest time a request may go without a byte arriving before it fails as timed out.
    std::chrono::milliseconds transferTimeout{RequestTimeouts().idle};
    // The longest time a request may take in all before it fails as timed out.
    std::chrono::milliseconds requestDeadline{RequestTimeouts().overall};

    RequestTimeouts timeouts() const { return {transferTimeout, requestDeadline}; }

    // The public OpenAI and Gemini services.
    static ServiceEndpoints publicServices();
};

} // namespace quillwork
