#pragma once

#include "core/datafile/ScheduleFile.h"
#include "core/grid/GridModel.h"
#include "core/grid/RecordGrid.h"
#include "core/rules/PeriodSelection.h"
#include "core/rules/RowFilters.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

class DataFileLock;

// Which records a query for the period lists, as the store's query reads
// them: every record for "全部" (no filter), otherwise those whose date rule
// the period lists for reference date R and current year Y.
ScheduleFile::DateSpecFilter periodFilter(QueryPeriod period, QDate reference, int currentYear);

// The one place where stored items change. It owns the data file and the grids
// the windows show, and every operation changes the record grid and the file
// together: a write that fails leaves both as they were. Windows ask the user,
// call one operation and follow the signals.
class ScheduleStore : public QObject {
    Q_OBJECT
public:
    explicit ScheduleStore(const QString &folder, QObject *parent = nullptr);

    const ScheduleFile &file() const { return m_file; }
    // The grids the views show; they change only through the operations below.
    const RecordGrid &recordGrid() const { return m_recordGrid; }
    // Today's reminder list, built by the start-up load.
    const GridModel &todayGrid() const { return m_todayGrid; }
    // Every stored record in file order (row 0 the titles), whatever the
    // record grid shows: what the alarm clock and the tray's outlook read. It
    // follows every change the store makes and every read of the whole file;
    // a change made outside is taken at the next query.
    const RecordGrid &storedRecords() const { return m_storedRecords; }

    // False after a read that could not take the data file whole: rewriting it
    // from the grid would lose what was not read.
    bool readWhole() const { return m_readWhole; }
    // True while rows 1..n of the record grid hold every stored record: the
    // state in which marking and deleting may rewrite the file from the grid.
    bool listsEveryRecord() const { return m_listsEveryRecord; }

    struct LoadResult {
        bool fileExists = false;
        bool readWhole = true;
    };
    // The start-up load: every record into the record grid, in file order,
    // each row shown to `seen` as it is added. A missing data file leaves the
    // grid as it is.
    LoadResult loadAll(const RecordGrid::RowSeen &seen = {});

    // The start-up load's today list: every row of the today grid replaced in one step.
    void replaceTodayList(QList<GridModel::Row> rows);

    // The query: the grid reloaded with the records the period lists (no
    // period lists nothing). Only "全部" leaves the grid listing every record.
    void query(std::optional<QueryPeriod> period, QDate reference, int currentYear);

    // Appends a record to the file, and only when that succeeded to the grid.
    WriteResult append(const ScheduleRecord &record);
    // Appends several records in one write of the file, then to the grid.
    WriteResult append(const QList<ScheduleRecord> &records);

    // Adds what `choose` picks, given the records stored right now: the data
    // file is read whole and the chosen records appended in one checked
    // append, one step for every writer of the file, so two imports never add
    // the same records twice. Nothing is written when the file cannot be read
    // whole (what is stored is then unknown) or nothing is chosen.
    using RecordChooser = std::function<QList<ScheduleRecord>(const QList<ScheduleRecord> &stored)>;
    struct CheckedAppend {
        WriteResult write;
        bool readWhole = true; // false: nothing was written
        qsizetype added = 0;
        bool ok() const { return readWhole && write.ok(); }
    };
    CheckedAppend appendChosen(const RecordChooser &choose);

    // The filters leave a partial list: marking and deleting are withdrawn.
    void setPartialList() { setListsEveryRecord(false); }

    // Why a change of stored records was not made. The grid and the file are
    // then exactly as they were.
    enum class Refusal {
        None,
        PartialList,    // the grid does not list every stored record
        NotReadWhole,   // the data file was not read whole: rewriting it would lose records
        ChangedOutside, // the data file changed since the grid was filled
        BadRows,        // the rows named are not record rows
        RowsChanged,    // the rows no longer hold the records the user confirmed
        WriteFailed,    // the file could not be replaced; see write
        RecordGone,     // the data file no longer holds the record named
    };
    struct ChangeResult {
        Refusal refusal = Refusal::None;
        WriteResult write;
        bool ok() const { return refusal == Refusal::None; }
    };

    // Sets column 3 of record row `row` to the mark and rewrites the file from
    // the grid; the grid shows the mark only once the file holds it. Given the
    // texts the user confirmed, the row must still hold them: a grid read again
    // or put in another order meanwhile must not have the mark land elsewhere.
    ChangeResult mark(int row, const QString &mark, const std::optional<GridModel::Texts> &confirmed = {});
    // Replaces record row `row` with `record`: the file is rewritten from the
    // grid with the new record first, and the row changes only once it holds it.
    ChangeResult replaceRecord(int row, const ScheduleRecord &record);
    // Sets the mark on the first stored record with these four texts, whatever
    // the grid shows: the file is read whole, rewritten with the mark, and the
    // grid filled again from it when it lists every record.
    ChangeResult markStoredRecord(const ScheduleRecord &record, const QString &mark);
    // Removes record rows first..last and rewrites the file from the rest, in
    // one step; given the confirmed texts, only while the rows still hold them.
    ChangeResult removeRows(int first, int last, const std::optional<QList<GridModel::Texts>> &confirmed = {});
    // Puts the rows in a new order (a permutation of 0..n, row 0 first); the
    // file is not touched.
    void reorderRows(const QList<int> &order);
    // Removes runs of record rows (ascending, apart); the file is not touched
    // and the grid no longer lists every record.
    void filterOut(const RowRuns &runs);

signals:
    void listsEveryRecordChanged(bool listsEveryRecord);

private:
    void setListsEveryRecord(bool lists);
    // Appends under the lock the caller holds; the rows follow once the lines are written.
    WriteResult appendLocked(const DataFileLock &held, const QList<ScheduleRecord> &records);
    // Both under the data file's lock, which the caller holds.
    Refusal rewriteRefusal(const DataFileLock &held) const;
    bool rowsHold(int first, const QList<GridModel::Texts> &texts) const;
    ChangeResult rewrite(const DataFileLock &held, const QList<ScheduleRecord> &records);
    // The shared course of a change of record rows first..last: the refusals,
    // the file rewritten from the grid's records as `change` leaves them, and
    // `apply` to the grid only when that worked.
    ChangeResult changeRows(int first, int last, const std::optional<QList<GridModel::Texts>> &confirmed,
                            const std::function<void(QList<ScheduleRecord> &)> &change,
                            const std::function<void()> &apply);
    void rememberFile();
    // The stored records as the grid now lists them, after a read or a rewrite of the whole file.
    void storedAreGrid();
    // A query of a period decodes the file's listed lines only: the stored
    // records are read again only when the file, as that read found it
    // (`fileNow`), changed since they were taken.
    void refreshStoredRecords(const ScheduleFile::Stamp &fileNow);

    // What the data file looked like when the grid was last filled from it or
    // written by the store, so a rewrite does not overwrite changes made outside.
    ScheduleFile::Stamp m_stamp;

    ScheduleFile m_file;
    RecordGrid m_recordGrid;
    GridModel m_todayGrid;
    RecordGrid m_storedRecords;
    ScheduleFile::Stamp m_storedStamp; // the file as m_storedRecords holds it
    bool m_readWhole = true;
    bool m_listsEveryRecord = false;
};
