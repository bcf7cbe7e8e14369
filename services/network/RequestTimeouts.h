#pragma once

#include <chrono>

namespace quillwork {

// How long a request to a remote service may take before it fails as timed out. Both bounds hold at once: the idle
// one catches a server that falls silent, the overall one a server that keeps sending a little (an empty event
// now and then, a byte every few seconds) and never ends.
struct RequestTimeouts {
    // The longest time without a byte arriving.
    std::chrono::milliseconds idle{std::chrono::minutes(2)};
    // The longest time from sending the request to the answer's end.
    std::chrono::milliseconds overall{std::chrono::minutes(10)};
};

} // namespace quillwork
