#pragma once

#include "base/ModelInfo.h"
#include "base/RawValueEnum.h"

#include <array>
#include <cstdint>

namespace quillwork {

// The chat model. For OpenAI and Gemini the raw value is also the model name the back-end receives.
enum class Model : std::uint8_t { gpt4, gpt432k, gpt4Turbo, gpt35Turbo, geminiPro, ollama };

QString rawValue(Model model);
ModelInfo info(Model model);

template <> struct EnumCases<Model> {
    static constexpr std::array all{Model::gpt4,       Model::gpt432k,   Model::gpt4Turbo,
                                    Model::gpt35Turbo, Model::geminiPro, Model::ollama};
};

} // namespace quillwork
