#pragma once

#include "base/RawValueEnum.h"

#include <array>
#include <cstdint>

namespace quillwork {

// How random the answers are, from the most random to the most consistent. The raw value is the sampling
// temperature with one digit after the point.
enum class Temperature : std::uint8_t { highest, high, mediumHigh, medium, low };

QString rawValue(Temperature temperature);

template <> struct EnumCases<Temperature> {
    static constexpr std::array all{Temperature::highest, Temperature::high, Temperature::mediumHigh,
                                    Temperature::medium, Temperature::low};
};

} // namespace quillwork
