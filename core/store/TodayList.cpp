#include "core/store/TodayList.h"

#include "core/datafile/DurableFile.h"
#include "core/datafile/ScheduleFile.h"
#include "core/grid/RecordGrid.h"
#include "core/rules/DueRule.h"
#include "core/store/NoteTable.h"
#include "core/store/ScheduleStore.h"

#include <QElapsedTimer>
#include <vector>

namespace {

const QString kTodayCell = QStringLiteral("提示");

// Yields at most every few milliseconds: a yield per record would cost more
// than the whole load of a long list, and so would asking the clock at every
// record; it is asked every few hundred.
class Yielder {
public:
    explicit Yielder(const std::function<void()> &yield) : m_yield(yield) { m_timer.start(); }
    void maybe()
    {
        if (++m_steps % kStepsPerLook != 0 || m_timer.elapsed() < 15)
            return;
        m_yield();
        m_timer.restart();
    }
    void now() { m_yield(); }

private:
    static constexpr unsigned kStepsPerLook = 256;
    const std::function<void()> &m_yield;
    QElapsedTimer m_timer;
    unsigned m_steps = 0;
};

// The due test remembered per date rule. Whether a record is due depends on
// its date rule and on how many days early its setting reminds, so each rule
// keeps the answer for all four settings, worked out at once. Records read
// from the file share one string per date rule, so a few hundred rules answer
// for thousands of records. A rule is known by its string's data, which the
// memo holds on to: data shared with the memo is never changed in place nor
// freed, so the same data is the same text.
class DueMemo {
public:
    explicit DueMemo(QDate today) : m_day(today), m_entries(kEntries) {}

    bool isDue(const QString &dateSpec, const QString &setting)
    {
        const std::optional<int> k = leadDaysOf(setting);
        if (!k)
            return false;
        return entryOf(dateSpec).due & (1u << *k);
    }

private:
    struct Entry {
        QString dateSpec;
        unsigned due = 0; // one bit per lead (0..3): due today
    };

    // The rule's entry: its own, else a free one a few places on, else its
    // home taken over. Looking on keeps two rules with the same home from
    // pushing each other out at every record.
    Entry &entryOf(const QString &dateSpec)
    {
        const size_t home = (quintptr(dateSpec.constData()) * 0x9E3779B97F4A7C15ULL) >> (64 - kEntryBits);
        for (size_t probe = 0; probe < kProbes; ++probe) {
            Entry &entry = m_entries[(home + probe) % kEntries];
            if (entry.dateSpec.isNull()) {
                entry = Entry{dateSpec, dueLeadsOf(dateSpec, m_day)};
                return entry;
            }
            if (entry.dateSpec.constData() == dateSpec.constData() && entry.dateSpec.size() == dateSpec.size())
                return entry;
        }
        Entry &entry = m_entries[home];
        entry = Entry{dateSpec, dueLeadsOf(dateSpec, m_day)};
        return entry;
    }
    static constexpr size_t kProbes = 4;
    // Room for every date rule of a long list: fixed dates, lunar month-days and
    // the single days of a few years, with half the entries free.
    static constexpr int kEntryBits = 13;
    static constexpr size_t kEntries = size_t(1) << kEntryBits;
    const DueDay m_day;
    std::vector<Entry> m_entries;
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

ReadResult readDueRecords(const ScheduleFile &file, QDate today)
{
    const DueDay day(today);
    // A record due today has a date rule on the day or early by 1..3 days; the
    // reminder setting is tested once the record is read.
    const auto mayBeDue = [&](QStringView dateSpec) {
        if (isDueToday(dateSpec, ReminderSettings::onTheDay, day))
            return true;
        for (int k = 1; k <= 3; ++k) {
            if (isEarlyBy(dateSpec, day, k))
                return true;
        }
        return false;
    };
    // Only the due records are kept, as they are read. Room for as many as the
    // file may hold: the pages that are not written are never touched.
    QList<ScheduleRecord> due;
    due.reserve(ScheduleFile::recordsToReserve(file.size()));
    DueMemo memo(today);
    const auto keepIfDue = [&](ScheduleRecord &&record) {
        if (memo.isDue(record.dateSpec, record.reminderSetting))
            due.append(std::move(record));
    };
    ReadResult read = file.readEach(keepIfDue, mayBeDue);
    if (read.lines > kTodayListLimit) {
        // A record's place then matters: read every line, and look at the first records only.
        due.clear();
        qsizetype taken = 0;
        read = file.readEach([&](ScheduleRecord &&record) {
            if (taken++ < kTodayListLimit)
                keepIfDue(std::move(record));
        });
    }
    read.records = std::move(due);
    return read;
}

TodayLoadResult runTodayLoad(const TodayLoadInput &in)
{
    TodayLoadResult result;
    Yielder yield(in.yield);

    // The record grid is refilled only when the data file is there. The due
    // rows are noted as the read adds them, while each row is at hand.
    DueMemo memo(in.today);
    QList<int> dueRows;
    const ScheduleStore::LoadResult loaded = in.store->loadAll([&](int r, const GridModel::Texts &texts) {
        if (r <= kTodayListLimit && memo.isDue(texts[0], texts[3]))
            dueRows.append(r);
    });
    result.fileExists = loaded.fileExists;
    result.readWhole = loaded.readWhole;
    if (loaded.fileExists)
        result.recordCount = in.store->recordGrid().rowCount() - 1;

    // The today grid: title row, header row, then the due rows in grid order.
    const GridModel &records = in.store->recordGrid();
    QList<GridModel::Row> rows(2);
    rows[1] = RecordGrid::titleRow(); // the header row: the record grid's titles
    if (loaded.fileExists) {
        // Taken before anything else can run and change the grid.
        rows.reserve(dueRows.size() + 2);
        for (const int r : std::as_const(dueRows))
            rows.emplaceBack().texts = records.row(r).texts;
        yield.now();
    } else {
        // The grid as it was. It may be changed by a handler while we yield:
        // its size is read at each step.
        yield.now();
        for (int r = 1; r < records.rowCount() && r <= kTodayListLimit; ++r) {
            const GridModel::Row &row = records.row(r);
            if (memo.isDue(row.texts[0], row.texts[3]))
                rows.emplaceBack().texts = row.texts;
            yield.maybe();
        }
    }
    result.dueCount = static_cast<int>(rows.size()) - 2;
    rows[0].texts[0] = kTodayCell;
    rows[0].texts[2] = todayTitle(in.today, result.dueCount, in.locale);
    in.store->replaceTodayList(std::move(rows));
    const GridModel &today = in.store->todayGrid();

    // note.csv is replaced as a whole; a failure leaves the old one and is not fatal.
    result.noteWrite = DurableFile::writeWhole(in.noteCsvPath, noteTableBytes(today, in.today, in.locale));
    yield.now();
    return result;
}
