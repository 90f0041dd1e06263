#include "core/TodayList.h"

#include "core/DueRule.h"
#include "core/DurableFile.h"
#include "core/Gbk.h"
#include "core/RecordGrid.h"
#include "core/ScheduleStore.h"

#include <QElapsedTimer>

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

// The header row of the today grid: the record grid's titles at record height.
GridModel::Row todayHeaderRow()
{
    GridModel::Row row = RecordGrid::titleRow();
    row.heightTwips = GridModel::kRecordRowHeight;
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

TodayLoadResult runTodayLoad(const TodayLoadInput &in)
{
    TodayLoadResult result;
    Yielder yield(in.yield);

    // The record grid is refilled only when the data file is there.
    const ScheduleStore::LoadResult loaded = in.store->loadAll();
    result.fileExists = loaded.fileExists;
    result.fileReadWhole = loaded.readWhole;
    yield.now();

    // The today grid: title row, header row, then the due rows in grid order.
    const GridModel &records = in.store->recordGrid();
    GridModel &today = in.store->todayGrid();
    today.resetToHeaderRow();
    today.setText(0, 0, kTodayCell);
    today.setText(0, 2, QStringLiteral("今天: ") + noteDateText(in.today, in.locale));
    today.appendRow(todayHeaderRow());

    // The grid may be changed by a handler while we yield: read its size each step.
    QList<GridModel::Row> dueRows;
    const DueDay day(in.today);
    for (int r = 1; r < records.rowCount() && r <= 32767; ++r) {
        const GridModel::Row &row = records.row(r);
        if (isDueToday(row.texts[0], row.texts[3], day)) {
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
    result.noteWritten = DurableFile::writeWhole(in.noteCsvPath, noteCsvBytes(today, in.today, in.locale)).isEmpty();
    yield.now();
    return result;
}
