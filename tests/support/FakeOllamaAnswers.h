#pragma once

#include "tests/support/FakeBackendAnswers.h"
#include "tests/support/FakeResponse.h"
#include "tests/support/RecordedRequest.h"

namespace quillwork::testing {

// The Ollama server's answers.
struct FakeOllamaAnswers {
    // "/": the plain text "Ollama is running".
    static FakeResponse root();
    // "/api/tags": the installed models.
    static FakeResponse tags(const FakeBackendAnswers& answers);
    // "/api/chat": JSON lines, one message per piece and a closing "done" line; one object when "stream" is false.
    static FakeResponse chat(const RecordedRequest& request, const FakeBackendAnswers& answers);
    // "/api/embeddings": {"embedding": [...]}.
    static FakeResponse embeddings(const FakeBackendAnswers& answers);
};

} // namespace quillwork::testing
