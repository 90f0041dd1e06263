/*
 * Writes the record grid as a CSV table: the title, a line of seventy blanks, the header, then one
 * line per record row through CsvWriter. writeTableExport writes to any open device and stops at
 * the first failed write; tableExportBytes runs it into an in-memory buffer.
 */
#include "core/store/TableExport.h"

#include "core/datafile/CsvWriter.h"

#include <QBuffer>

QString tableExportDateText(QDate reference, const QLocale &locale)
{
    return QStringLiteral("%1-%2-%3  %4")
        .arg(reference.year())
        .arg(reference.month())
        .arg(reference.day())
        .arg(locale.dayName(reference.dayOfWeek(), QLocale::LongFormat));
}

QString tableExportTitle(const QString &periodText, QDate reference, const QLocale &locale)
{
    // The two commas leave an empty cell between the period text and the spaced name.
    return periodText + QStringLiteral(",,T  a  v  r  e  l,") + tableExportDateText(reference, locale);
}

QString writeTableExport(const GridModel &grid, const QString &periodText, QDate reference, const QLocale &locale,
                         QIODevice &out)
{
    CsvWriter csv(out);
    csv.writeLine(tableExportTitle(periodText, reference, locale));
    csv.writeLine(QString(70, QLatin1Char(' ')));
    csv.writeLine(kTableExportHeader);
    // Row 0 holds the grid's own titles; the records start at row 1.
    for (int r = 1; r < grid.rowCount() && !csv.hasFailed(); ++r)
        csv.writeCells(grid.row(r).texts, CsvWriter::CellEnd::TrailingComma);
    // Empty when every line was written.
    return csv.errorString();
}

QByteArray tableExportBytes(const GridModel &grid, const QString &periodText, QDate reference, const QLocale &locale)
{
    QByteArray bytes;
    // A guess to save regrowing: 100 rows reserve 256 + 6400 = 6656 bytes.
    bytes.reserve(256 + qsizetype(grid.rowCount()) * 64);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writing to memory cannot fail.
    writeTableExport(grid, periodText, reference, locale, buffer);
    return bytes;
}
