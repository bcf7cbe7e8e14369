#pragma once

#include "tests/support/FakeBackendAnswers.h"
#include "tests/support/FakeResponse.h"

namespace quillwork::testing {

// The Gemini API's answers to "...:generateContent" and "...:streamGenerateContent?alt=sse".
struct FakeGeminiAnswers {
    static FakeResponse generateContent(const FakeBackendAnswers& answers);
    // Server-sent events separated by CRLF pairs, as the real service sends them; no closing marker.
    static FakeResponse streamGenerateContent(const FakeBackendAnswers& answers);
};

} // namespace quillwork::testing
