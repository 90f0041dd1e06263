/*
 * Works out pixel sizes and positions for the reminder window from measures kept in twips. Both
 * functions clamp at zero, so no result is negative.
 */
#include "ui/reminder/ReminderPlace.h"

#include "output/Twips.h"

#include <algorithm>

namespace ReminderPlace {

namespace {
constexpr int kWidthShortOfWorkArea = 1000;
constexpr int kHeight = 2000;
constexpr int kIconGrabLeft = 200;
constexpr int kIconGrabTop = 700;

// Within [0, room − size]; at 0 when there is no room.
int keptInside(int position, int size, int room)
{
    // With room 100 and size 32, position 80 gives 68; with room 20 and size 32, it gives 0.
    return std::clamp(position, 0, std::max(room - size, 0));
}
} // namespace

QSize clientSizeFor(int workAreaWidthTwips, QMargins frame)
{
    // A work area narrower than 1000 twips gives a whole-window width of 0.
    const QSize whole = Twips::size(std::max(workAreaWidthTwips - kWidthShortOfWorkArea, 0), kHeight);
    return {std::max(whole.width() - frame.left() - frame.right(), 0),
            std::max(whole.height() - frame.top() - frame.bottom(), 0)};
}

QPoint iconPlace(QPoint pointerInWindow, QSize inner, QSize icon)
{
    // Offsets are applied in twips, so the pointer goes to twips and back to pixels.
    const int left = Twips::toPixels(Twips::fromPixels(pointerInWindow.x()) - kIconGrabLeft);
    const int top = Twips::toPixels(Twips::fromPixels(pointerInWindow.y()) - kIconGrabTop);
    return {keptInside(left, icon.width(), inner.width()), keptInside(top, icon.height(), inner.height())};
}

} // namespace ReminderPlace
