#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/grid/GridModel.h"

#include <QList>
#include <functional>

// The record grid: row 0 holds the column titles, rows 1..n one record each
// with its four fields in columns 0..3. The main window's views show it, the
// alarm clock scans it, and marking and deleting write the data file from it.
class RecordGrid : public GridModel {
    Q_OBJECT
public:
    using GridModel::GridModel;

    // The title row: "日期", "时间", "T a v r e l", "提示设定"; the first three centred.
    static Row titleRow();
    // A record as a row: columns 1..3 left and centred vertically.
    static Row recordRow(const ScheduleRecord &record);

    // Row 0 with the titles, then one row per record, in one step.
    void fill(const QList<ScheduleRecord> &records);
    // The same, taking the records' texts over rather than sharing them.
    void fill(QList<ScheduleRecord> &&records);
    // The same, with the records handed over one by one as `read` reads them
    // (through the taker it is given), about `expected` of them: no list of
    // records is made first, and the rows' room is reused.
    // `seen`, when given, is told of each record's row as it is added, while
    // the row is at hand: its row number and texts.
    using RecordTaker = std::function<void(ScheduleRecord &&record)>;
    using RowSeen = std::function<void(int row, const Texts &texts)>;
    void fillFrom(qsizetype expected, const std::function<void(const RecordTaker &take)> &read,
                  const RowSeen &seen = {});
    void appendRecord(const ScheduleRecord &record);

    int recordCount() const { return rowCount() - 1; }
    ScheduleRecord record(int row) const;
    // Record row `row` (1..n) holds `record` instead, in one change of the row.
    void setRecord(int row, const ScheduleRecord &record);
    // Rows 1..n as records, in grid order: what a rewrite of the data file takes.
    QList<ScheduleRecord> records() const;
};
