#pragma once

#include <cstdint>

// The arithmetic behind dragging the picture in the reminder window, kept apart
// from the widgets. All measures are twips; the vertical offset is the value of
// a hidden 16-bit scroll bar and so always lies between its minimum and maximum.
namespace ReminderDrag {

// The largest magnitude the vertical offset's range may take; the scroll bar
// holds a 16-bit value and its ends must stay well inside that.
inline constexpr int kOffsetLimit = 32760;

struct VerticalRange {
    std::int16_t minimum = -kOffsetLimit;
    std::int16_t maximum = kOffsetLimit;
};

// Hidden drag state of the window: the press point in the picture's own
// coordinates, the picture's horizontal offset (real) and its vertical offset
// with the bounds of the scroll bar that holds it.
struct PictureDrag {
    double pressX = 0;
    double pressY = 0;
    double left = 0;
    std::int16_t top = 0;
    VerticalRange range;
};

// Nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value);

// A height in twips as 0.01 mm (1440 twips to the inch, 2540 hundredths of a mm).
double hundredthsOfMillimetre(double twips);

// The range the picture may be dragged through: twice its height plus the
// window's inner height either way, or the full ±32760 for a picture of
// 32760 hundredths of a mm or more. Never wider than ±32760.
VerticalRange verticalRange(double pictureHeightTwips, double innerHeightTwips);

// Takes a new range; an offset that falls outside it is brought to its nearer end.
void setRange(PictureDrag &drag, VerticalRange range);

// Left button pressed at (x, y) on the picture whose left edge is at pictureLeft.
void press(PictureDrag &drag, double x, double y, double pictureLeft);

// Pointer moved to (x, y) on the picture with the left button held. The picture
// eases one fifteenth of the way towards the grabbed point. A step that would go
// beyond the range stops at its end, after which moves do nothing. Returns
// whether the picture is to be placed anew.
bool moveTo(PictureDrag &drag, double x, double y);

// One notch of the mouse wheel: 120 eighths of a degree.
inline constexpr int kWheelNotch = 120;
// How far a notch moves the picture, in twips: one row of today's list.
inline constexpr int kWheelStep = 450;

// The mouse wheel turned by (angleX, angleY) eighths of a degree over the window:
// the picture moves as a drag would, a notch away from the user bringing it
// down. The vertical offset stays within the same range, stopping at its ends;
// unlike a drag the wheel also moves it back from an end. Returns whether the
// picture is to be placed anew.
bool wheel(PictureDrag &drag, double angleX, double angleY);

} // namespace ReminderDrag
