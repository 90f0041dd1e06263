/*
 * Measures the date texts in column 0 of a grid model and reports the widest of them in twips,
 * keeping each text's measure so unchanged texts are not measured again. Signals from the model
 * trigger a new measure, and widestChanged is emitted only when the widest value differs.
 * fitDateColumn widens column 0 to a given width and takes the extra from column 2.
 */
#include "output/DateColumnWidth.h"

#include "output/Twips.h"

#include <algorithm>
#include <cmath>

namespace {

// Room for the text's margins on both sides and the cell's line, in pixels.
constexpr int kCellChromePixels = 10;
// The summary column keeps this much when the date column widens.
constexpr int kLeastSummaryTwips = 1500;
// A measure kept for many texts is dropped rather than grow without end.
constexpr qsizetype kMostTextsKept = 20000;

QFont atPictureResolution(QFont font)
{
    // A font sized in points gets a pixel size at 96 dots an inch, at least 1: a 9-point font
    // becomes 12 pixels.
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96 / 72))));
    return font;
}

} // namespace

DateTextWidths::DateTextWidths(const QFont &font) : m_metrics(atPictureResolution(font))
{
}

int DateTextWidths::twipsFor(const QString &text)
{
    const auto found = m_twipsOfText.constFind(text);
    if (found != m_twipsOfText.constEnd())
        return *found;
    // The whole store is dropped at once, so it never holds more than 20000 texts.
    if (m_twipsOfText.size() >= kMostTextsKept)
        m_twipsOfText.clear();
    const int twips = Twips::fromPixels(m_metrics.horizontalAdvance(text) + kCellChromePixels);
    m_twipsOfText.insert(text, twips);
    return twips;
}

GridMeasures fitDateColumn(const GridMeasures &given, int widestDateTwips)
{
    GridMeasures fitted = given;
    const int extra = widestDateTwips - given.columnWidths[0];
    if (extra <= 0)
        return fitted;
    fitted.columnWidths[0] = widestDateTwips;
    const int summary = given.columnWidths[2];
    // Column 2 gives up the extra but keeps 1500 twips, or its own width if smaller. Summary 3000
    // with extra 500 gives 2500; 1800 with extra 800 gives 1500; 1000 stays 1000.
    fitted.columnWidths[2] = std::max(summary - extra, std::min(summary, kLeastSummaryTwips));
    return fitted;
}

DateColumnWidth::DateColumnWidth(const GridModel &grid, const QFont &font, QObject *parent)
    : QObject(parent), m_grid(grid), m_widths(font)
{
    connect(&grid, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { measureRows(first, last); });
    connect(&grid, &QAbstractItemModel::rowsRemoved, this, &DateColumnWidth::measureAll);
    connect(&grid, &QAbstractItemModel::modelReset, this, &DateColumnWidth::measureAll);
    connect(&grid, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &topLeft, const QModelIndex &) {
        // Any edit in column 0 measures the whole column, because the edited text may have been
        // the widest.
        if (topLeft.column() == 0)
            measureAll();
    });
    measureAll();
}

void DateColumnWidth::setFont(const QFont &font)
{
    m_widths = DateTextWidths(font);
    measureAll();
}

void DateColumnWidth::measureRows(int first, int last)
{
    // Inserted rows can only widen the column, so this starts from the current widest; removals
    // and resets start again from zero.
    int widest = m_widest;
    for (int r = first; r <= last; ++r)
        widest = std::max(widest, m_widths.twipsFor(m_grid.text(r, 0)));
    settle(widest);
}

void DateColumnWidth::measureAll()
{
    int widest = 0;
    for (int r = 0, rows = m_grid.rowCount(); r < rows; ++r)
        widest = std::max(widest, m_widths.twipsFor(m_grid.text(r, 0)));
    settle(widest);
}

void DateColumnWidth::settle(int widest)
{
    if (widest == m_widest)
        return;
    m_widest = widest;
    emit widestChanged(widest);
}
