#pragma once

#include <array>

// How large the grid's cells are drawn, in twips: the view and the pictures
// measure the grid alike. Row 0 (the titles) is a little lower than the rest.
struct GridMeasures {
    static constexpr int kColumns = 4;
    static constexpr int kTitleRowHeight = 400;
    static constexpr int kRowHeight = 450;

    // Columns 0, 1, 2 and 3 as the main window sets them when it loads; the
    // window gives column 2 what its width leaves over.
    std::array<int, kColumns> columnWidths{1200, 800, 6600, 1100};
    int titleRowHeight = kTitleRowHeight;
    int rowHeight = kRowHeight;

    int heightOf(int row) const { return row == 0 ? titleRowHeight : rowHeight; }
    int width() const { return columnWidths[0] + columnWidths[1] + columnWidths[2] + columnWidths[3]; }

    friend bool operator==(const GridMeasures &, const GridMeasures &) = default;
};
