/*
 * Writes today's reminder list as note.csv through CsvWriter. It writes three fixed lines, then
 * copies the today grid's rows from row 2 on, either to a device or into memory.
 */
#include "core/store/NoteTable.h"

#include "core/datafile/CsvWriter.h"

#include <QBuffer>

QString noteDateText(QDate today, const QLocale &locale)
{
    // Numbers are written without zero padding, so month 3 and day 5 appear as "3" and "5". The
    // weekday name follows with no separator.
    return QStringLiteral("%1-%2-%3%4")
        .arg(today.year())
        .arg(today.month())
        .arg(today.day())
        .arg(locale.dayName(today.dayOfWeek(), QLocale::LongFormat));
}

namespace {

constexpr int kFirstDueRow = 2; // below the today grid's title and header rows

} // namespace

QString writeNoteTable(const GridModel &todayGrid, QDate today, const QLocale &locale, QIODevice &out)
{
    CsvWriter csv(out);
    csv.writeLine(QStringLiteral("提 示,,T  a  v  r  e  l ,今天:") + noteDateText(today, locale));
    csv.writeLine(QString(70, QLatin1Char(' ')));
    csv.writeLine(QStringLiteral("日  期  ,时 间,T a v r e l,提示设定,备 注"));
    // The loop stops at the first failed write instead of trying every remaining row.
    for (int r = kFirstDueRow; r < todayGrid.rowCount() && !csv.hasFailed(); ++r)
        csv.writeCells(todayGrid.row(r).texts, CsvWriter::CellEnd::TrailingComma);
    return csv.errorString();
}

QByteArray noteTableBytes(const GridModel &todayGrid, QDate today, const QLocale &locale)
{
    QByteArray bytes;
    // The reserve is only an estimate of 64 bytes per row plus the header, so the buffer still
    // grows if rows are longer.
    bytes.reserve(128 + qsizetype(todayGrid.rowCount()) * 64);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writing to memory cannot fail.
    writeNoteTable(todayGrid, today, locale, buffer);
    return bytes;
}
