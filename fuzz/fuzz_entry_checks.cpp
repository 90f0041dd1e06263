// Feeds arbitrary entries to the checks of the entry form's save. The first
// byte chooses the date kind (its low four bits: None and the first six kinds,
// or with bit 5 set the six kinds after them) and whether the time box
// normalises its text (bit 4); the next two choose a day between 1899-12-01 and 2100-12-30 to test
// the rules on; the rest, split at NUL bytes, is the date, time, summary and
// reminder texts in UTF-8. Run:
//   fuzz_entry_checks fuzz/corpus/entry_checks
#include "core/datafile/ScheduleFile.h"
#include "core/rules/AlarmRule.h"
#include "core/rules/DateKind.h"
#include "core/rules/DueRule.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MarkRules.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/PeriodSelection.h"
#include "core/rules/SolarTermNames.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Whether any day from first to last is one the item falls on.
bool fallsBetween(QStringView dateSpec, QDate first, QDate last)
{
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (isOnTheDay(dateSpec, day))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const QList<QByteArray> parts = rest.split('\0');
    const auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString(); };

    EntryFields fields;
    // The kinds and None, the check a text of no kind gets: the first six as
    // the seeds made before the newer kinds chose them, the newer six by bit 5.
    constexpr int kFirstKinds = 6;
    constexpr int kNewerKinds = int(std::size(kDateKinds)) - kFirstKinds;
    const int choice = data[0] & 15;
    if (data[0] & 32)
        fields.dateKind = kDateKinds[kFirstKinds + choice % kNewerKinds];
    else
        fields.dateKind = choice % (kFirstKinds + 1) == 0 ? DateKind::None : kDateKinds[choice % (kFirstKinds + 1) - 1];
    fields.dateText = part(0);
    fields.timeText = (data[0] & 16) ? normaliseTime(part(1)) : part(1);
    fields.summaryText = part(2);
    fields.reminderText = part(3);
    const QDate day = QDate(1899, 12, 1).addDays((data[1] << 8 | data[2]) * 73443 / 65535);

    const EntryCheck check = checkEntry(fields);
    if (check.problem) {
        require(!check.problem->isEmpty());
        return 0;
    }
    const ScheduleRecord &record = check.record;

    // What passes the checks is stored and read back as the same record.
    require(!storableRecordProblem(record));
    QByteArray line;
    require(ScheduleFile::encodeLine(record, line).ok());
    const ReadResult read = ScheduleFile::parse(line);
    require(read.readWhole && read.records == QList<ScheduleRecord>{record});

    // The two new kinds are stored in their one canonical text.
    const DateRule rule = dateRuleOf(record.dateSpec);
    if (rule.kind == DateKind::Lunar) {
        const std::optional<Lunar::MonthDay> monthDay = Lunar::monthDayOf(record.dateSpec);
        require(monthDay && Lunar::textOf(*monthDay) == record.dateSpec);
    }
    if (rule.kind == DateKind::SingleDay)
        require(QDate::fromString(record.dateSpec, Qt::ISODate).toString(Qt::ISODate) == record.dateSpec);
    // So are the newer ones: a term's name, and the one text of a weekday,
    // month-end or working-day rule.
    const bool monthRule = rule.kind == DateKind::MonthWeekday || rule.kind == DateKind::YearWeekday ||
                           rule.kind == DateKind::MonthEnd || rule.kind == DateKind::WorkingDay ||
                           rule.kind == DateKind::LastWorkingDay;
    if (rule.kind == DateKind::SolarTerm)
        require(rule.solarTerm >= 0 &&
                QStringLiteral("节气") + SolarTerms::kNames[size_t(rule.solarTerm)].toString() == record.dateSpec);
    if (monthRule)
        require(MonthWeekday::textOf(rule.monthWeekday) == record.dateSpec);

    // The same date comes back by every way in: into the entry boxes
    // (修改Tavrel...) and written in one line (the terminal), each checked
    // again, it is stored as the same text.
    for (const EnteredDate &again : {enteredDateOf(record.dateSpec), writtenDateOf(record.dateSpec)}) {
        const EntryCheck recheck =
            checkEntry({again.kind, again.typed, record.time, record.summary, record.reminderSetting});
        require(!recheck.problem && recheck.record == record);
    }

    // The due rule answers alike for one record and for a scan over many.
    const DueDay dueDay(day);
    const bool due = isDueToday(record.dateSpec, record.reminderSetting, day);
    require(isDueToday(record.dateSpec, record.reminderSetting, dueDay) == due);
    require(isDueToday(record, day) == due);
    if (const std::optional<int> lead = leadDaysOf(record.reminderSetting)) {
        require(bool(dueLeadsOf(record.dateSpec, dueDay) >> *lead & 1) == due);
        // The scan's comparison of texts agrees with the whole date rule.
        require((isOnTheDay(record.dateSpec, day) || (*lead > 0 && isEarlyBy(record.dateSpec, dueDay, *lead))) == due);
    }
    (void)markAccepts(record, day);

    // Every period answers; lunar items, single days and the newer kinds are
    // listed by the days they really fall on.
    const bool realDays = rule.kind == DateKind::Lunar || rule.kind == DateKind::SingleDay ||
                          rule.kind == DateKind::SolarTerm || monthRule;
    // The alarm rings on the days the rule falls on.
    if (rule.kind == DateKind::SolarTerm || monthRule)
        require(alarmDayMatches(alarmKeyOf(record.dateSpec, record.time), day) == isOnTheDay(record.dateSpec, day));
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    const QDate firstOfMonth(day.year(), day.month(), 1);
    const struct {
        QueryPeriod period;
        QDate first, last;
    } periods[] = {{QueryPeriod::Today, day, day},
                   {QueryPeriod::ThisWeek, monday, monday.addDays(6)},
                   {QueryPeriod::ThisMonth, firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)}};
    for (const auto &period : periods) {
        const bool listed = PeriodSelector(period.period, day, day.year()).selects(record);
        if (realDays)
            require(listed == fallsBetween(record.dateSpec, period.first, period.last));
    }
    require(PeriodSelector(QueryPeriod::All, day, day.year()).selects(record));
    return 0;
}
