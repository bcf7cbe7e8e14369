#pragma once

#include "base/AudioModelInfo.h"
#include "base/RawValueEnum.h"

#include <array>
#include <cstdint>

namespace quillwork {

// The engine that turns a dictation into text.
enum class AudioModel : std::uint8_t { openAIWhisper, apple };

QString rawValue(AudioModel model);
AudioModelInfo info(AudioModel model);

template <> struct EnumCases<AudioModel> {
    static constexpr std::array all{AudioModel::openAIWhisper, AudioModel::apple};
};

} // namespace quillwork
