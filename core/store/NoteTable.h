#pragma once

#include "core/grid/GridModel.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

class QIODevice;

// "note.csv": today's reminder list as a table, written through the one table
// writer. Line 1 the title with today's date and weekday, line 2 seventy
// blanks, line 3 the column header, then one line per due row (rows 2 and on of
// the today grid), every cell followed by a comma.

// Writes the table to out. Returns an empty text when every byte was written,
// otherwise what went wrong.
QString writeNoteTable(const GridModel &todayGrid, QDate today, const QLocale &locale, QIODevice &out);

// The same table as bytes, for the one whole-file replace.
// The first line's date: a short numeric date and the full weekday name.
QString noteDateText(QDate today, const QLocale &locale);

QByteArray noteTableBytes(const GridModel &todayGrid, QDate today, const QLocale &locale);
