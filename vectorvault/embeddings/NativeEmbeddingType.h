#pragma once

#include <QtGlobal>

namespace vectorvault {

// Which on-device embedding a `NativeEmbeddings` provider gives: a word's vector or a whole text's.
enum class NativeEmbeddingType : quint8 {
    wordEmbedding = 0,
    sentenceEmbedding = 1,
};

} // namespace vectorvault
