#pragma once

#include "base/RawValueEnum.h"

#include <array>
#include <cstdint>

namespace quillwork {

// The back-end that serves a model; `apple` stands for the on-device engines.
enum class Provider : std::uint8_t { openai, google, ollama, apple };

QString rawValue(Provider provider);
// Whether requests to the back-end carry an API token (kept in the keyring).
bool carriesToken(Provider provider);

template <> struct EnumCases<Provider> {
    static constexpr std::array all{Provider::openai, Provider::google, Provider::ollama, Provider::apple};
};

} // namespace quillwork
