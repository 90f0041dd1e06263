#include "core/store/ScheduleStore.h"

#include "core/datafile/DataFileLock.h"

ScheduleFile::DateSpecFilter periodFilter(QueryPeriod period, QDate reference, int currentYear)
{
    if (period == QueryPeriod::All)
        return {};
    return [selector = PeriodSelector(period, reference, currentYear)](QStringView dateSpec) {
        return selector.selects(dateSpec);
    };
}

ScheduleStore::ScheduleStore(const QString &folder, QObject *parent) : QObject(parent), m_file(folder)
{
}

void ScheduleStore::setListsEveryRecord(bool lists)
{
    if (lists == m_listsEveryRecord)
        return;
    m_listsEveryRecord = lists;
    emit listsEveryRecordChanged(lists);
}

void ScheduleStore::replaceTodayList(QList<GridModel::Row> rows)
{
    if (rows.isEmpty())
        rows.append(GridModel::Row());
    m_todayGrid.replaceRows(std::move(rows));
}

void ScheduleStore::rememberFile()
{
    m_stamp = m_file.stamp();
}

void ScheduleStore::storedAreGrid()
{
    // The rows' texts are shared with the grid's, not copied.
    m_storedRecords.replaceRows(m_recordGrid.rows());
    m_storedStamp = m_stamp;
}

void ScheduleStore::refreshStoredRecords(const ScheduleFile::Stamp &fileNow)
{
    if (fileNow == m_storedStamp)
        return;
    ScheduleFile::Stamp read;
    ReadResult all = m_file.readAll({}, &read);
    m_storedRecords.fill(std::move(all.records));
    m_storedStamp = read;
}

ScheduleStore::LoadResult ScheduleStore::loadAll(const RecordGrid::RowSeen &seen)
{
    LoadResult result;
    const qint64 size = m_file.size();
    if (size < 0)
        return result;
    // The records go straight into the grid's rows. The stamp is taken by the
    // read itself: a change during the read then shows as a change.
    ReadResult read;
    m_recordGrid.fillFrom(
        ScheduleFile::recordsToReserve(size),
        [&](const RecordGrid::RecordTaker &take) { read = m_file.readEach(take, {}, &m_stamp); }, seen);
    result.fileExists = true;
    result.readWhole = read.readWhole;
    m_readWhole = read.readWhole;
    storedAreGrid();
    return result;
}

void ScheduleStore::query(std::optional<QueryPeriod> period, QDate reference, int currentYear)
{
    const bool all = period == QueryPeriod::All;
    setListsEveryRecord(all);
    const qint64 size = period ? m_file.size() : -1;
    if (size < 0) {
        if (all) {
            rememberFile();
            m_readWhole = true;
        }
        m_recordGrid.fill({});
        if (all)
            storedAreGrid();
        else if (period)
            refreshStoredRecords(ScheduleFile::Stamp{}); // the file is gone
        return;
    }
    // A read of every line also takes the file's stamp. The records go
    // straight into the grid's rows; a period lists fewer than the file holds.
    ReadResult read;
    ScheduleFile::Stamp periodRead;
    m_recordGrid.fillFrom(all ? ScheduleFile::recordsToReserve(size) : 0, [&](const RecordGrid::RecordTaker &take) {
        read = m_file.readEach(take, periodFilter(*period, reference, currentYear), all ? &m_stamp : &periodRead);
    });
    // Only a read of every line says whether the file is whole.
    if (all) {
        m_readWhole = read.readWhole;
        storedAreGrid();
    } else {
        refreshStoredRecords(periodRead);
    }
}

WriteResult ScheduleStore::append(const ScheduleRecord &record)
{
    return append(QList<ScheduleRecord>{record});
}

WriteResult ScheduleStore::append(const QList<ScheduleRecord> &records)
{
    // The rows are shown only once the records are in the file: a row that
    // looks saved is saved. Our own lines keep the file known (the stamp is
    // carried over them under the lock); a change from outside stays noticed.
    const DataFileLock lock(m_file.folder());
    if (!lock.held())
        return ScheduleFile::lockFailure(lock);
    return appendLocked(lock, records);
}

WriteResult ScheduleStore::appendLocked(const DataFileLock &lock, const QList<ScheduleRecord> &records)
{
    const ScheduleFile::Stamp before = m_stamp;
    const WriteResult written = m_file.appendRecords(lock, records, &m_stamp);
    if (written) {
        for (const ScheduleRecord &record : records) {
            m_recordGrid.appendRecord(record);
            m_storedRecords.appendRecord(record);
        }
        // The stamp carried over our own lines holds for the stored records too when it held before.
        if (m_storedStamp == before)
            m_storedStamp = m_stamp;
    }
    return written;
}

ScheduleStore::CheckedAppend ScheduleStore::appendChosen(const RecordChooser &choose)
{
    CheckedAppend result;
    // What is stored is read and the chosen records appended under one lock:
    // nothing another writer adds in between is added twice.
    const DataFileLock lock(m_file.folder());
    if (!lock.held()) {
        result.write = ScheduleFile::lockFailure(lock);
        return result;
    }
    ScheduleFile::Stamp read;
    const ReadResult stored = m_file.readAll({}, &read);
    if (!stored.readWhole) {
        result.readWhole = false;
        return result;
    }
    // What the file holds now is what the alarm rings for, whatever is chosen.
    m_storedRecords.fill(stored.records);
    m_storedStamp = read;
    const QList<ScheduleRecord> chosen = choose(stored.records);
    if (chosen.isEmpty())
        return result;
    result.write = appendLocked(lock, chosen);
    if (result.write.ok())
        result.added = chosen.size();
    return result;
}

ScheduleStore::Refusal ScheduleStore::rewriteRefusal(const DataFileLock &) const
{
    if (!m_listsEveryRecord)
        return Refusal::PartialList;
    if (!m_readWhole)
        return Refusal::NotReadWhole;
    if (m_file.stamp() != m_stamp)
        return Refusal::ChangedOutside;
    return Refusal::None;
}

ScheduleStore::ChangeResult ScheduleStore::rewrite(const DataFileLock &held, const QList<ScheduleRecord> &records)
{
    ChangeResult result;
    result.write = m_file.rewriteAll(held, records, &m_stamp);
    if (!result.write)
        result.refusal = Refusal::WriteFailed;
    return result;
}

bool ScheduleStore::rowsHold(int first, const QList<GridModel::Texts> &texts) const
{
    if (first + texts.size() > m_recordGrid.rowCount())
        return false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (m_recordGrid.row(first + int(i)).texts != texts[i])
            return false;
    }
    return true;
}

ScheduleStore::ChangeResult ScheduleStore::changeRows(int first, int last,
                                                      const std::optional<QList<GridModel::Texts>> &confirmed,
                                                      const std::function<void(QList<ScheduleRecord> &)> &change,
                                                      const std::function<void()> &apply)
{
    ChangeResult result;
    // The check and the rewrite in one step: no other writer can come between.
    const DataFileLock lock(m_file.folder());
    if (!lock.held()) {
        result.refusal = Refusal::WriteFailed;
        result.write = ScheduleFile::lockFailure(lock);
        return result;
    }
    result.refusal = rewriteRefusal(lock);
    if (result.refusal == Refusal::None && (first < 1 || last < first || last >= m_recordGrid.rowCount()))
        result.refusal = Refusal::BadRows;
    if (result.refusal == Refusal::None && confirmed &&
        (confirmed->size() != last - first + 1 || !rowsHold(first, *confirmed)))
        result.refusal = Refusal::RowsChanged;
    if (!result.ok())
        return result;
    QList<ScheduleRecord> records = m_recordGrid.records();
    change(records);
    result = rewrite(lock, records);
    if (result.ok()) {
        apply();
        // The file now holds the records in the grid's order.
        m_storedRecords.fill(std::move(records));
        m_storedStamp = m_stamp;
    }
    return result;
}

ScheduleStore::ChangeResult ScheduleStore::mark(int row, const QString &mark,
                                                const std::optional<GridModel::Texts> &confirmed)
{
    std::optional<QList<GridModel::Texts>> rows;
    if (confirmed)
        rows = QList<GridModel::Texts>{*confirmed};
    return changeRows(
        row, row, rows, [&](QList<ScheduleRecord> &records) { records[row - 1].reminderSetting = mark; },
        [&] { m_recordGrid.setText(row, 3, mark); });
}

ScheduleStore::ChangeResult ScheduleStore::replaceRecord(int row, const ScheduleRecord &record)
{
    return changeRows(
        row, row, {}, [&](QList<ScheduleRecord> &records) { records[row - 1] = record; },
        [&] { m_recordGrid.setRecord(row, record); });
}

ScheduleStore::ChangeResult ScheduleStore::markStoredRecord(const ScheduleRecord &record, const QString &mark)
{
    ChangeResult result;
    const DataFileLock lock(m_file.folder());
    if (!lock.held()) {
        result.refusal = Refusal::WriteFailed;
        result.write = ScheduleFile::lockFailure(lock);
        return result;
    }
    // Under the lock the file read is the file rewritten: no other writer's
    // lines can come between. A grid filled from the file as it was stays in
    // step with it only if nothing else changed it.
    ScheduleFile::Stamp read;
    const ReadResult records = m_file.readAll({}, &read);
    const bool gridKnewFile = m_listsEveryRecord && m_readWhole && read == m_stamp;
    if (!records.readWhole) {
        result.refusal = Refusal::NotReadWhole;
        return result;
    }
    QList<ScheduleRecord> marked = records.records;
    const qsizetype found = marked.indexOf(record);
    if (!records.exists || found < 0) {
        result.refusal = Refusal::RecordGone;
        return result;
    }
    marked[found].reminderSetting = mark;
    ScheduleFile::Stamp written;
    result.write = m_file.rewriteAll(lock, marked, &written);
    if (!result.write) {
        result.refusal = Refusal::WriteFailed;
        return result;
    }
    m_storedRecords.fill(marked);
    m_storedStamp = written;
    if (m_listsEveryRecord) {
        m_stamp = written;
        m_readWhole = true;
        m_recordGrid.fill(marked);
    } else if (gridKnewFile) {
        m_stamp = written;
    }
    return result;
}

ScheduleStore::ChangeResult ScheduleStore::removeRows(int first, int last,
                                                      const std::optional<QList<GridModel::Texts>> &confirmed)
{
    return changeRows(
        first, last, confirmed, [&](QList<ScheduleRecord> &records) { records.remove(first - 1, last - first + 1); },
        [&] { m_recordGrid.removeRowRange(first, last - first + 1); });
}

void ScheduleStore::reorderRows(const QList<int> &order)
{
    if (order.size() != m_recordGrid.rowCount())
        return;
    m_recordGrid.rearrangeRows(order);
}

void ScheduleStore::filterOut(const RowRuns &runs)
{
    setPartialList();
    // A few runs are removed one by one, from the bottom up; many scattered
    // rows in one rebuild, so the work stays linear in the grid's size.
    constexpr qsizetype kRunsRemovedSingly = 16;
    if (runs.size() <= kRunsRemovedSingly) {
        for (qsizetype i = runs.size(); i > 0; --i) {
            const RowRun &run = runs[i - 1];
            if (run.first >= 1 && run.first + run.count <= m_recordGrid.rowCount())
                m_recordGrid.removeRowRange(run.first, run.count);
        }
        return;
    }
    std::vector<bool> flagged(size_t(m_recordGrid.rowCount()), false);
    for (const RowRun &run : runs) {
        for (int r = std::max(run.first, 1); r < run.first + run.count && r < m_recordGrid.rowCount(); ++r)
            flagged[size_t(r)] = true;
    }
    m_recordGrid.removeFlaggedRows(flagged);
}
