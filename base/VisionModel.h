#pragma once

#include "base/RawValueEnum.h"
#include "base/VisionModelInfo.h"

#include <array>
#include <cstdint>

namespace quillwork {

// The recogniser that reads the text of a screen capture.
enum class VisionModel : std::uint8_t { apple };

QString rawValue(VisionModel model);
VisionModelInfo info(VisionModel model);

template <> struct EnumCases<VisionModel> {
    static constexpr std::array all{VisionModel::apple};
};

} // namespace quillwork
