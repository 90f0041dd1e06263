#pragma once

#include <QStringView>
#include <array>
#include <optional>

// The 24 solar terms (节气) in the order of the Gregorian year: 0 小寒 (early
// January) to 23 冬至 (late December). Term k begins when the Sun's apparent
// longitude reaches 285° + 15°·k (mod 360°).

namespace SolarTerms {

inline constexpr int kCount = 24;

inline constexpr std::array<QStringView, kCount> kNames = {
    u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨", u"立夏", u"小满", u"芒种", u"夏至",
    u"小暑", u"大暑", u"立秋", u"处暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};

// The index of a term by its exact name; nothing for any other text.
inline std::optional<int> termNamed(QStringView name)
{
    for (int term = 0; term < kCount; ++term) {
        if (kNames[term] == name)
            return term;
    }
    return std::nullopt;
}

} // namespace SolarTerms
