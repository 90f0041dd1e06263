/*
 * Gives a table view the same colours as the look, so the view on screen matches the pictures
 * drawn of the grid.
 */
#include "output/GridLook.h"

QString GridLook::styleSheet() const
{
    // The view's own background, shown below the last row, is the beyond-last-row grey, while each
    // cell takes the window background; %3 and %4 serve both selection rules.
    return QStringLiteral("QTableView { background-color: %1; gridline-color: %2;"
                          " selection-background-color: %3; selection-color: %4; }"
                          "QTableView::item { background-color: %5; color: %6; }"
                          "QTableView::item:selected { background-color: %3; color: %4; }")
        .arg(beyondLastRowColour.name(), gridLineColour.name(), selectionColour.name(), highlightTextColour.name(),
             background.name(), textColour.name());
}
