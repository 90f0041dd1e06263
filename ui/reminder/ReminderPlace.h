#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

// Where the reminder window and its icons go, kept apart from the widgets.
namespace ReminderPlace {

// The client size (pixels) that makes the whole window, frame included, as wide
// as the work area less 1000 twips and 2000 twips high. The frame margins are
// those the window manager puts around the client; nothing is ever negative.
QSize clientSizeFor(int workAreaWidthTwips, QMargins frame);

// Where a dragged icon goes in the inner area (below the menu bar), in pixels.
// Its left edge lies at pointer x × 15 − 200 twips and its top edge at pointer
// y × 15 − 700 twips, the pointer being in the window's coordinates, frame
// included: the 700 twips allow for the title bar and the menu bar above the
// inner area. The icon is then kept whole inside the inner area, so it can
// always be grabbed again.
QPoint iconPlace(QPoint pointerInWindow, QSize inner, QSize icon);

} // namespace ReminderPlace
