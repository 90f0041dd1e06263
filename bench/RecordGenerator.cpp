/*
 * Builds repeatable lists of schedule records for the benchmarks and writes them to a data file.
 * One Sequence, seeded once per list, is drawn from in a fixed order for each record: date text,
 * time, summary, then reminder setting. The same seed and mix therefore give the same draws, and
 * any added, removed or reordered draw changes every record after it. The RecordMix sets how date
 * kinds and settings are weighted, and for three mixes equal date texts are made to share one
 * string.
 */
#include "RecordGenerator.h"

#include "core/datafile/ScheduleFile.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTermNames.h"

#include <QDate>
#include <QHash>

#include <array>
#include <cstdint>

namespace {

// A small, fixed generator so the list is the same on every machine.
class Sequence {
public:
    // The seed is spread over all 64 bits by the multiply. The +1 means seed 0 starts at state 1
    // rather than 0, which the shifts below would never leave.
    explicit Sequence(unsigned seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    quint32 next()
    {
        // Three shift-xor steps stir the state. The result is then multiplied, and its upper 32
        // bits are returned.
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return quint32((m_state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    // Gives 0 to n-1 by remainder, so n must be positive.
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint64 m_state;
};

// Words of everyday office work; summaries are strung together from them.
const std::array<const char16_t *, 40> kWords{
    u"交",   u"季度", u"报表", u"晨会", u"例会",   u"周报", u"客户", u"回访", u"合同", u"审核",
    u"缴纳", u"房租", u"水电", u"网费", u"年终",   u"总结", u"检查", u"设备", u"维护", u"培训",
    u"项目", u"进度", u"汇报", u"预算", u"采购",   u"发票", u"报销", u"整理", u"档案", u"会议",
    u"纪要", u"提交", u"材料", u"联系", u"供应商", u"安排", u"出差", u"体检", u"生日", u"准备",
};
const std::array<const char16_t *, 6> kSeparators{u"，", u",", u"、", u"：", u" ", u"（备注）"};
// Free-text marks, which settingOf returns in place of a setting for one pick in twenty.
const std::array<const char *, 3> kMarks{"明天再办", "已转交", "待确认"};

QString summaryOf(Sequence &seq)
{
    // Mostly short texts, some up to 40 characters.
    const int length = 10 + std::min(seq.below(31), seq.below(31));
    QString text;
    while (text.size() < length) {
        // A separator never comes first. Because of the short-circuit, the one-in-six draw is only
        // made once text is non-empty, which shifts the sequence.
        if (!text.isEmpty() && seq.below(6) == 0)
            text += QString::fromUtf16(kSeparators[size_t(seq.below(int(kSeparators.size())))]);
        else if (seq.below(12) == 0)
            text += QString::number(seq.below(1000));
        else
            text += QString::fromUtf16(kWords[size_t(seq.below(int(kWords.size())))]);
    }
    // The last piece may run past length, so it is cut, possibly in the middle of a word.
    text.truncate(length);
    return text;
}

// One of the kinds that follow real calendars besides the lunar one.
QString newerKindOf(Sequence &seq, int kind)
{
    using MonthWeekday::Kind;
    // One draw in five gives the last occurrence; the others give ordinals 1 to 4.
    const int ordinal = seq.below(5) == 4 ? MonthWeekday::kLast : 1 + seq.below(4);
    switch (kind) {
    case 0:
        return QStringLiteral("节气") + SolarTerms::kNames[size_t(seq.below(SolarTerms::kCount))].toString();
    case 1:
        return MonthWeekday::textOf({Kind::WeekdayOfMonth, ordinal, 1 + seq.below(7)});
    case 2:
        return MonthWeekday::textOf({Kind::WeekdayOfYear, ordinal, 1 + seq.below(7), 1 + seq.below(12)});
    case 3:
        return MonthWeekday::textOf({Kind::LastDayOfMonth});
    case 4:
        return MonthWeekday::textOf({Kind::WorkingDay});
    default:
        return MonthWeekday::textOf({Kind::LastWorkingDay});
    }
}

QString dateSpecOf(Sequence &seq, RecordMix mix)
{
    // Fixed dates, every day, weekly, monthly: 8:2:5:5 in twenty, or one kind in four.
    constexpr std::array<int, 4> kFirstOfKind{0, 8, 10, 15};
    // Kinds 1 to 3 give daily, weekly and monthly texts. Kind 0 recurses with MonthDays, which
    // yields an "MM-DD" text.
    if (mix == RecordMix::EveryKind) {
        // Twelve kinds: 0..3 the first four, 4 lunar, 5 a single day, 6..11 the newer ones.
        const int kind = seq.below(12);
        if (kind >= 6)
            return newerKindOf(seq, kind - 6);
        if (kind == 4)
            return Lunar::textOf({1 + seq.below(12), seq.below(20) == 0, 1 + seq.below(30)});
        if (kind == 5)
            return QDate(2025, 1, 1).addDays(seq.below(3 * 365)).toString(QStringLiteral("yyyy-MM-dd"));
        if (kind == 1)
            return QStringLiteral("每天");
        if (kind == 2)
            return QStringLiteral("每周%1").arg(1 + seq.below(7));
        if (kind == 3)
            return QStringLiteral("每月%1日").arg(1 + seq.below(30), 2, 10, QLatin1Char('0'));
        return dateSpecOf(seq, RecordMix::MonthDays);
    }
    // When third is 0, it falls through to the fixed "MM-DD" text below.
    if (mix == RecordMix::LunarAndSingleDays) {
        const int third = seq.below(3);
        if (third == 1) {
            const int month = 1 + seq.below(12);
            const bool leap = seq.below(20) == 0;
            return Lunar::textOf({month, leap, 1 + seq.below(30)});
        }
        if (third == 2)
            return QDate(2025, 1, 1).addDays(seq.below(3 * 365)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    const bool fixedOnly = mix == RecordMix::MonthDays || mix == RecordMix::LunarAndSingleDays;
    // For Everyday, a draw of 0–7 gives a fixed date, 8–9 daily, 10–14 weekly and 15–19 monthly.
    // For Even, one of 0, 8, 10 and 15 is picked, so each kind comes equally often.
    const int kind = fixedOnly ? 0 : mix == RecordMix::Even ? kFirstOfKind[size_t(seq.below(4))] : seq.below(20);
    // The month and day are drawn independently, the month from 1 to 12 and the day from 1 to 31.
    if (kind < 8)
        return QStringLiteral("%1-%2")
            .arg(1 + seq.below(12), 2, 10, QLatin1Char('0'))
            .arg(1 + seq.below(31), 2, 10, QLatin1Char('0'));
    if (kind < 10)
        return QStringLiteral("每天");
    if (kind < 15)
        return QStringLiteral("每周%1").arg(1 + seq.below(7));
    return QStringLiteral("每月%1日").arg(1 + seq.below(30), 2, 10, QLatin1Char('0'));
}

QString settingOf(Sequence &seq, RecordMix mix)
{
    if (mix == RecordMix::Even) {
        const std::array<const QString *, 5> settings{&ReminderSettings::onTheDay, &ReminderSettings::oneDayEarly,
                                                      &ReminderSettings::twoDaysEarly,
                                                      &ReminderSettings::threeDaysEarly, &ReminderSettings::workDone};
        return *settings[size_t(seq.below(int(settings.size())))];
    }
    // Out of twenty picks, 8 give on the day, 3 one day early, 3 two days early, 2 three days
    // early, 3 work done and 1 a mark.
    const int pick = seq.below(20);
    if (pick < 8)
        return ReminderSettings::onTheDay;
    if (pick < 11)
        return ReminderSettings::oneDayEarly;
    if (pick < 14)
        return ReminderSettings::twoDaysEarly;
    if (pick < 16)
        return ReminderSettings::threeDaysEarly;
    if (pick < 19)
        return ReminderSettings::workDone;
    return QString::fromUtf8(kMarks[size_t(seq.below(int(kMarks.size())))]);
}

} // namespace

QList<ScheduleRecord> generateRecords(int count, unsigned seed, RecordMix mix)
{
    Sequence seq(seed);
    QList<ScheduleRecord> records;
    records.reserve(count);
    // The two mixes compared with each other share one string per date text,
    // as a read of the data file does, so neither is timed on where the heap
    // happened to put each record's own copy.
    const bool shareDates =
        mix == RecordMix::MonthDays || mix == RecordMix::LunarAndSingleDays || mix == RecordMix::EveryKind;
    // Maps each date text to the first copy made of it.
    QHash<QString, QString> dates;
    for (int i = 0; i < count; ++i) {
        ScheduleRecord record;
        record.dateSpec = dateSpecOf(seq, mix);
        if (shareDates) {
            // An equal text already seen is replaced by that stored copy, so records with equal
            // dates share one string.
            const auto known = dates.constFind(record.dateSpec);
            if (known != dates.constEnd())
                record.dateSpec = *known;
            else
                dates.insert(record.dateSpec, record.dateSpec);
        }
        // Hours 00 to 23 and minutes in steps of five. For example, draws 9 and 7 give "09:35".
        record.time = QStringLiteral("%1:%2")
                          .arg(seq.below(24), 2, 10, QLatin1Char('0'))
                          .arg(seq.below(12) * 5, 2, 10, QLatin1Char('0'));
        record.summary = summaryOf(seq);
        record.reminderSetting = settingOf(seq, mix);
        records.append(std::move(record));
    }
    return records;
}

bool writeScheduleFile(const QString &folder, const QList<ScheduleRecord> &records)
{
    // Replaces the whole file under folder with records and reports whether the write succeeded.
    return ScheduleFile(folder).rewriteAll(records).ok();
}
