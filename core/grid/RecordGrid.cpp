/*
 * Converts schedule records to rows of the record grid and back, with the title row as row 0 and
 * record k on row k. The fill overloads and fillFrom go through GridModel's refill, so views see
 * one reset. The rvalue fill and fillFrom move the texts out of their records instead of sharing
 * them.
 */
#include "core/grid/RecordGrid.h"

namespace {
const QString kDateTitle = QStringLiteral("日期");
const QString kTimeTitle = QStringLiteral("时间");
// GridModel::data matches this exact text to give screen readers a spoken name, so changing one
// means changing the other.
const QString kSummaryTitle = QStringLiteral("T a v r e l");
const QString kReminderTitle = QStringLiteral("提示设定");
} // namespace

GridModel::Row RecordGrid::titleRow()
{
    Row row;
    row.texts = {kDateTitle, kTimeTitle, kSummaryTitle, kReminderTitle};
    row.alignments = {kCentre, kCentre, kCentre, kDefaultAlignment};
    return row;
}

GridModel::Row RecordGrid::recordRow(const ScheduleRecord &record)
{
    Row row;
    row.texts = {record.dateSpec, record.time, record.summary, record.reminderSetting};
    return row;
}

void RecordGrid::fill(const QList<ScheduleRecord> &records)
{
    startRefill(records.size() + 1);
    appendRefillRow() = titleRow();
    for (const ScheduleRecord &record : records)
        appendRefillRow().texts = {record.dateSpec, record.time, record.summary, record.reminderSetting};
    finishRefill();
}

namespace {

void takeTexts(GridModel::Row &row, ScheduleRecord &record)
{
    row.texts[0] = std::move(record.dateSpec);
    row.texts[1] = std::move(record.time);
    row.texts[2] = std::move(record.summary);
    row.texts[3] = std::move(record.reminderSetting);
}

} // namespace

void RecordGrid::fill(QList<ScheduleRecord> &&records)
{
    startRefill(records.size() + 1);
    appendRefillRow() = titleRow();
    for (ScheduleRecord &record : records)
        takeTexts(appendRefillRow(), record);
    // The records are left empty after their texts were moved out.
    records.clear();
    finishRefill();
}

void RecordGrid::fillFrom(qsizetype expected, const std::function<void(const RecordTaker &take)> &read,
                          const RowSeen &seen)
{
    startRefill(expected + 1);
    appendRefillRow() = titleRow();
    read([&](ScheduleRecord &&record) {
        Row &row = appendRefillRow();
        takeTexts(row, record);
        if (seen)
            seen(int(rows().size()) - 1, row.texts);
    });
    finishRefill();
}

void RecordGrid::appendRecord(const ScheduleRecord &record)
{
    appendRow(recordRow(record));
}

ScheduleRecord RecordGrid::record(int row) const
{
    const Texts &t = GridModel::row(row).texts;
    return {t[0], t[1], t[2], t[3]};
}

void RecordGrid::setRecord(int row, const ScheduleRecord &record)
{
    setTexts(row, recordRow(record).texts);
}

QList<ScheduleRecord> RecordGrid::records() const
{
    QList<ScheduleRecord> out;
    // Row 0 holds the titles, so the count is one less than the number of rows.
    out.reserve(rowCount() - 1);
    for (int r = 1; r < rowCount(); ++r)
        out.append(record(r));
    return out;
}
