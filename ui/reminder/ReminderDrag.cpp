/*
 * Pure arithmetic on PictureDrag. verticalRange derives the bounds from the picture and window
 * heights, and setRange applies them. press records the grab point, and moveTo and wheel update
 * both offsets, clamping the vertical one into the range.
 */
#include "ui/reminder/ReminderDrag.h"

#include <algorithm>
#include <cmath>

namespace ReminderDrag {

namespace {
constexpr double kEasing = 15.0;

std::int16_t clampToRange(double value, VerticalRange range)
{
    return static_cast<std::int16_t>(std::clamp(value, double(range.minimum), double(range.maximum)));
}
} // namespace

double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5)
        return down;
    if (rest > 0.5)
        return down + 1;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3,
    // which is odd) gives -2.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

double hundredthsOfMillimetre(double twips)
{
    return twips * 2540.0 / 1440.0;
}

VerticalRange verticalRange(double pictureHeightTwips, double innerHeightTwips)
{
    // The test is written as a negation, so a NaN height also yields the full range. A 1000-twip
    // picture in 3000 twips of window gets ±5000.
    if (!(hundredthsOfMillimetre(pictureHeightTwips) < kOffsetLimit))
        return {};
    const double reach = roundHalfEven(2 * pictureHeightTwips + innerHeightTwips);
    if (!std::isfinite(reach))
        return {};
    const VerticalRange widest;
    return {clampToRange(-reach, widest), clampToRange(reach, widest)};
}

void setRange(PictureDrag &drag, VerticalRange range)
{
    if (range.minimum > range.maximum)
        std::swap(range.minimum, range.maximum);
    drag.range = range;
    drag.top = std::clamp(drag.top, range.minimum, range.maximum);
}

void press(PictureDrag &drag, double x, double y, double pictureLeft)
{
    drag.pressX = x;
    drag.pressY = y;
    drag.left = pictureLeft;
}

bool moveTo(PictureDrag &drag, double x, double y)
{
    if (!(drag.range.minimum < drag.top && drag.top < drag.range.maximum))
        return false;
    // Each step is a fifteenth of the distance from the press point, not from the last move: 45
    // twips below it adds 3, and 22.5 twips gives 1.5, which rounds to 2.
    const double step = roundHalfEven((y - drag.pressY) / kEasing);
    const double across = (x - drag.pressX) / kEasing;
    if (!std::isfinite(step) || !std::isfinite(across))
        return false;
    drag.top = clampToRange(drag.top + step, drag.range);
    drag.left += across;
    return true;
}

bool wheel(PictureDrag &drag, double angleX, double angleY)
{
    // One notch of 120 moves 450 twips. A turn of 0.1 eighth gives 0.375, which rounds to 0, and
    // is refused when the horizontal part is also 0.
    const double down = roundHalfEven(angleY * kWheelStep / kWheelNotch);
    const double across = roundHalfEven(angleX * kWheelStep / kWheelNotch);
    if (!std::isfinite(down) || !std::isfinite(across) || (down == 0 && across == 0))
        return false;
    drag.top = clampToRange(drag.top + down, drag.range);
    drag.left += across;
    return true;
}

} // namespace ReminderDrag
