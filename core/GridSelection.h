#pragma once

// The record grid's selection: Row is where the user's selection started,
// RowSel where it ends. A single selected row has row == rowSel; a selection
// made upwards has rowSel < row.
struct GridSelection {
    int row = 0;
    int rowSel = 0;

    friend bool operator==(const GridSelection &, const GridSelection &) = default;
};
