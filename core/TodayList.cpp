#include "core/TodayList.h"

#include "core/DueRule.h"
#include "core/Gbk.h"

#include <QElapsedTimer>
#include <QSaveFile>

namespace {

const QString kTodayCell = QStringLiteral("提示");

// Text for a table file: characters GBK cannot hold become '?' (the table is a
// copy for reading; the data file itself never gets such a substitution).
void appendCsvText(QByteArray &out, QStringView text)
{
    if (auto index = Gbk::encodeAppend(text, out)) {
        // encodeAppend stops at the first bad character: go on character by character.
        for (qsizetype i = *index; i < text.size(); ++i) {
            if (Gbk::encodeAppend(text.mid(i, 1), out))
                out.append('?');
        }
    }
}

void appendLine(QByteArray &out, QStringView text)
{
    appendCsvText(out, text);
    out.append("\r\n");
}

GridModel::Row todayHeaderRow()
{
    GridModel::Row row;
    row.texts = {GridTitles::date, GridTitles::time, GridTitles::summary, GridTitles::reminder};
    row.alignments = {GridModel::kCentre, GridModel::kCentre, GridModel::kCentre, GridModel::kDefaultAlignment};
    return row;
}

// Yields at most every few milliseconds: a yield per record would cost more
// than the whole load of a long list.
class Yielder {
public:
    explicit Yielder(const std::function<void()> &yield) : m_yield(yield) { m_timer.start(); }
    void maybe()
    {
        if (m_timer.elapsed() >= 15) {
            m_yield();
            m_timer.restart();
        }
    }
    void now() { m_yield(); }

private:
    const std::function<void()> &m_yield;
    QElapsedTimer m_timer;
};

} // namespace

QString todayTitle(QDate today, int dueCount, const QLocale &locale)
{
    return QStringLiteral("今天: %1月%2日%3      有%4条工作提示 ")
        .arg(today.month())
        .arg(today.day())
        .arg(locale.dayName(today.dayOfWeek(), QLocale::LongFormat))
        .arg(dueCount);
}

QString noteDateText(QDate today, const QLocale &locale)
{
    return QStringLiteral("%1-%2-%3%4")
        .arg(today.year())
        .arg(today.month())
        .arg(today.day())
        .arg(locale.dayName(today.dayOfWeek(), QLocale::LongFormat));
}

QByteArray noteCsvBytes(const GridModel &todayGrid, QDate today, const QLocale &locale)
{
    QByteArray out;
    out.reserve(128 + todayGrid.rowCount() * 64);
    appendLine(out, QStringLiteral("提 示,,T  a  v  r  e  l ,今天:") + noteDateText(today, locale));
    appendLine(out, QString(70, QLatin1Char(' ')));
    appendLine(out, QStringLiteral("日  期  ,时 间,T a v r e l,提示设定,备 注"));
    for (int r = 2; r < todayGrid.rowCount(); ++r) {
        for (int c = 0; c < GridModel::kColumns; ++c) {
            appendCsvText(out, todayGrid.text(r, c));
            out.append(',');
        }
        out.append("\r\n");
    }
    return out;
}

void writeRecordGridTitles(GridModel &grid)
{
    const GridModel::Row header = todayHeaderRow();
    for (int c = 0; c < GridModel::kColumns; ++c) {
        grid.setText(0, c, header.texts[c]);
        grid.setAlignment(0, c, header.alignments[c]);
    }
}

GridModel::Row recordGridRow(const ScheduleRecord &record)
{
    GridModel::Row row;
    row.texts = {record.dateSpec, record.time, record.summary, record.reminderSetting};
    row.alignments = {GridModel::kDefaultAlignment, GridModel::kLeftCentre, GridModel::kLeftCentre,
                      GridModel::kLeftCentre};
    return row;
}

TodayLoadResult runTodayLoad(const TodayLoadInput &in)
{
    TodayLoadResult result;
    Yielder yield(in.yield);

    // The record grid is refilled only when the data file is there.
    result.fileExists = in.file->exists();
    if (result.fileExists) {
        in.todayGrid->resetToHeaderRow();
        in.recordGrid->resetToHeaderRow();
        writeRecordGridTitles(*in.recordGrid);
        yield.now();
        const ReadResult read = in.file->readAll();
        result.fileReadWhole = read.complete;
        QList<GridModel::Row> rows;
        rows.reserve(read.records.size());
        for (const ScheduleRecord &record : read.records)
            rows.append(recordGridRow(record));
        in.recordGrid->appendRows(rows);
    }

    // The today grid: title row, header row, then the due rows in grid order.
    GridModel &today = *in.todayGrid;
    today.resetToHeaderRow();
    today.setText(0, 0, kTodayCell);
    today.setText(0, 2, QStringLiteral("今天: ") + noteDateText(in.today, in.locale));
    today.appendRow(todayHeaderRow());

    // The grid may be changed by a handler while we yield: read its size each step.
    QList<GridModel::Row> dueRows;
    for (int r = 1; r < in.recordGrid->rowCount() && r <= 32767; ++r) {
        const GridModel::Row &row = in.recordGrid->row(r);
        if (isDueToday(row.texts[0], row.texts[3], in.today)) {
            GridModel::Row due;
            due.texts = row.texts;
            dueRows.append(due);
        }
        yield.maybe();
    }
    today.appendRows(dueRows);
    result.dueCount = today.rowCount() - 2;
    today.setText(0, 2, todayTitle(in.today, result.dueCount, in.locale));

    // note.csv is replaced as a whole; a failure leaves the old one and is not fatal.
    QSaveFile note(in.noteCsvPath);
    if (note.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = noteCsvBytes(today, in.today, in.locale);
        result.noteWritten = note.write(bytes) == bytes.size() && note.commit();
        if (!result.noteWritten)
            note.cancelWriting();
    }
    yield.now();
    return result;
}
