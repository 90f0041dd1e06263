#pragma once

#include "core/grid/GridModel.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

class QIODevice;

// The table export "~temp.csv": what the record grid lists, as a table for the
// desktop's spreadsheet program. Line 1 the title (period text, the spaced
// product name, the reference date and its weekday), line 2 seventy blanks,
// line 3 the column header, then one line per grid row 1 .. n in grid order,
// every cell followed by a comma so the last column (remarks) stays empty.

inline const QString kTableExportFileName = QStringLiteral("~temp.csv");

// The header line, blanks included exactly: the five cells date, time, work item,
// reminder setting and remarks.
inline const QString kTableExportHeader =
    QStringLiteral("  日 期  , 时 间  ,          T a v r e l            ,提示设定,备注");

// The title line's date: year-month-day without leading zeros, two blanks and
// the full weekday name in the given language ("2025-5-12  星期一"). The numeric
// form is the one "note.csv" uses too.
QString tableExportDateText(QDate reference, const QLocale &locale);

// The title line: period text, ",,T  a  v  r  e  l", "," and the date text.
QString tableExportTitle(const QString &periodText, QDate reference, const QLocale &locale);

// Writes the table to out. Returns an empty text when every byte was written,
// otherwise what went wrong.
QString writeTableExport(const GridModel &grid, const QString &periodText, QDate reference, const QLocale &locale,
                         QIODevice &out);

// The same table as bytes, for the one whole-file replace.
QByteArray tableExportBytes(const GridModel &grid, const QString &periodText, QDate reference, const QLocale &locale);
