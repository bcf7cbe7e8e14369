#pragma once

#include "base/EmbeddingsModelInfo.h"
#include "base/RawValueEnum.h"

#include <array>
#include <cstdint>

namespace quillwork {

// The model that embeds the memory's chunks. For OpenAI the raw value is also the model name sent.
enum class EmbeddingsModel : std::uint8_t { openAILarge, openAISmall, ollama, native };

QString rawValue(EmbeddingsModel model);
EmbeddingsModelInfo info(EmbeddingsModel model);

template <> struct EnumCases<EmbeddingsModel> {
    static constexpr std::array all{EmbeddingsModel::openAILarge, EmbeddingsModel::openAISmall, EmbeddingsModel::ollama,
                                    EmbeddingsModel::native};
};

} // namespace quillwork
