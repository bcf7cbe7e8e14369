#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillwork {

// Declaration order of a settings enumeration's cases: specialised next to each enumeration. The pickers offer
// the cases in this order.
template <typename Enum> struct EnumCases;

template <typename Enum> QList<Enum> allCases()
{
    const auto& cases = EnumCases<Enum>::all;
    return QList<Enum>(cases.begin(), cases.end());
}

// The case whose raw value is exactly `raw` (case-sensitive, whole string); nothing otherwise. Persisted settings
// are decoded this way, so a value written by a newer or older build reads as the setting's default.
template <typename Enum> std::optional<Enum> fromRawValue(QStringView raw)
{
    for (const Enum candidate : EnumCases<Enum>::all) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace quillwork
