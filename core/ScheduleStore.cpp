#include "core/ScheduleStore.h"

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

ScheduleStore::LoadResult ScheduleStore::loadAll()
{
    LoadResult result;
    if (!m_file.exists())
        return result;
    const ReadResult read = m_file.readAll();
    result.fileExists = true;
    result.readWhole = read.complete;
    m_readWhole = read.complete;
    m_recordGrid.fill(read.records);
    return result;
}

void ScheduleStore::query(std::optional<QueryPeriod> period, QDate reference, int currentYear)
{
    const bool all = period == QueryPeriod::All;
    setListsEveryRecord(all);
    if (!period || !m_file.exists()) {
        m_recordGrid.fill({});
        return;
    }
    const PeriodSelector selector(*period, reference, currentYear);
    const ReadResult read =
        all ? m_file.readAll()
            : m_file.readAll([&selector](QStringView dateSpec) { return selector.selects(dateSpec); });
    // Only a read of every line says whether the file is whole.
    if (all)
        m_readWhole = read.complete;
    m_recordGrid.fill(read.records);
}

WriteResult ScheduleStore::append(const ScheduleRecord &record)
{
    // The row is shown only once the record is in the file: a row that looks
    // saved is saved.
    const WriteResult written = m_file.appendRecord(record);
    if (written)
        m_recordGrid.appendRecord(record);
    return written;
}
