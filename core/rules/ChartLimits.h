#pragma once

#include <QString>

// The chart picture is drawn only for a short grid: up to 30 rows, the header
// row counted. The commands that draw it refuse a longer grid with these texts.
inline constexpr int kChartRowLimit = 30;

inline bool chartAllowedForRows(int gridRows)
{
    return gridRows <= kChartRowLimit;
}

namespace ChartLimitMessages {
inline const QString title = QStringLiteral("提示");
// The colour chart button: print the table instead.
inline const QString colourChart = QStringLiteral("表行数超出30行，请选择正常表格打印");
// Copy chart: save it as a table instead.
inline const QString copyChart = QStringLiteral("表行数超出30行，请选择保存为表格形式(*.csv)");
} // namespace ChartLimitMessages
