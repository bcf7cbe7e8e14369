#pragma once

#include "tests/support/FakeBackendAnswers.h"
#include "tests/support/FakeResponse.h"
#include "tests/support/RecordedRequest.h"

namespace quillwork::testing {

// The OpenAI API's answers, shaped as the real service shapes them.
struct FakeOpenAIAnswers {
    // "/v1/chat/completions": server-sent events ending in "data: [DONE]" when the body asks for a stream.
    static FakeResponse chatCompletion(const RecordedRequest& request, const FakeBackendAnswers& answers);
    // "/v1/embeddings": one vector per input text.
    static FakeResponse embeddings(const RecordedRequest& request, const FakeBackendAnswers& answers);
    // "/v1/audio/transcriptions": {"text": ...}.
    static FakeResponse transcription(const FakeBackendAnswers& answers);
};

} // namespace quillwork::testing
