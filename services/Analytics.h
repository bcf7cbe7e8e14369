#pragma once

#include "services/AnalyticsClient.h"

namespace quillwork {

// The process-wide analytics client, created on first use (on the main thread, after the application object)
// from the build settings, with the application's lifecycle events tracked, and deleted with the application.
// Without an endpoint and a write key built in, it is off and every call is a no-op.
AnalyticsClient& analytics();

} // namespace quillwork
