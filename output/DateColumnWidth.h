#pragma once

#include "core/grid/GridModel.h"
#include "output/GridMeasures.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QObject>
#include <QString>

// How wide a date cell must be for its text to show whole, in twips, measured
// in the grid's font as the pictures draw it (96 pixels an inch). Each distinct
// text is measured once: a list of 32,767 items holds a few hundred date texts.
class DateTextWidths {
public:
    explicit DateTextWidths(const QFont &font);
    int twipsFor(const QString &text);

private:
    QFontMetrics m_metrics;
    QHash<QString, int> m_twipsOfText;
};

// The date column as wide as the widest text needs, never narrower than the
// window gave it; the summary column gives up what the date column takes, so
// the grid keeps its width (nothing moves sideways). The summary column keeps
// at least a little room; below that the grid grows instead.
GridMeasures fitDateColumn(const GridMeasures &given, int widestDateTwips);

// Follows a grid's rows and keeps the width its widest date text needs: rows
// added are measured as they come, any other change reads the date column
// again (each text already measured is looked up, not measured). A paint never
// reads the rows for it.
class DateColumnWidth : public QObject {
    Q_OBJECT
public:
    DateColumnWidth(const GridModel &grid, const QFont &font, QObject *parent = nullptr);

    int widestTwips() const { return m_widest; }
    void setFont(const QFont &font);

signals:
    void widestChanged(int twips);

private:
    void measureRows(int first, int last);
    void measureAll();
    void settle(int widest);

    const GridModel &m_grid;
    DateTextWidths m_widths;
    int m_widest = 0;
};
