#pragma once

// The record grid's selection: anchor is the row where the user's selection
// started, current the row where it ends. A single selected row has
// anchor == current; a selection made upwards has current < anchor.
struct GridSelection {
    int anchor = 0;
    int current = 0;

    friend bool operator==(const GridSelection &, const GridSelection &) = default;
};
