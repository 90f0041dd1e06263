#include "core/rules/EntryValidation.h"

#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleFile.h"
#include "core/rules/DateKind.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTermNames.h"
#include "core/rules/TextRules.h"

#include <algorithm>

namespace {

bool inRange(double value, int low, int high)
{
    return value >= low && value <= high;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "NN?NN" with digits in the four number places: a fixed date or a time. The
// value of a text reads only its leading number, so "1a" or "5x" would pass
// the range checks alone.
bool hasDigitPlaces(QStringView text)
{
    return text.size() == 5 && isAsciiDigit(text[0]) && isAsciiDigit(text[1]) && isAsciiDigit(text[3]) &&
           isAsciiDigit(text[4]);
}

// "日期": "每天", or five characters "MM-DD" with an ASCII first character.
bool isGoodFixedDate(QStringView text)
{
    if (text == u"每天")
        return true;
    return hasDigitPlaces(text) && inRange(leadingValue(text.first(2)), 1, 12) &&
           inRange(leadingValue(text.last(2)), 1, 31) && text[2] == u'-';
}

// "每周": one character, a weekday 1 to 7.
bool isGoodWeekday(QStringView text)
{
    return text.size() == 1 && startsWithAscii(text) && inRange(leadingValue(text), 1, 7);
}

// "每月": two characters of day 1 to 30 followed by "日".
bool isGoodMonthDay(QStringView text)
{
    return text.size() == 3 && startsWithAscii(text) && text[2] == u'日' && inRange(leadingValue(text.first(2)), 1, 30);
}

// "农历": the month and day after the caption, in the one text that is stored
// and shown ("闰六月初一", "腊月三十").
bool isGoodLunarDate(QStringView text)
{
    return Lunar::monthDayOf(dateSpecOf(DateKind::Lunar, text)).has_value();
}

// "年月日": "YYYY-MM-DD", a day the calendar has, in the years a single day may name.
bool isGoodSingleDay(QStringView text)
{
    return hasSingleDayShape(text) && isInSingleDayYears(dateRuleOf(text).julianDay);
}

// "节气": one of the 24 names, exactly.
bool isGoodSolarTerm(QStringView text)
{
    return SolarTerms::termNamed(text).has_value();
}

// The weekday and month-end kinds: the stored text is one MonthWeekday reads,
// as a rule of that kind.
bool isMonthWeekdayRule(DateKind kind, QStringView text, MonthWeekday::Kind ruleKind)
{
    const std::optional<MonthWeekday::Rule> rule = MonthWeekday::ruleOf(dateSpecOf(kind, text));
    return rule && rule->kind == ruleKind;
}

// The date check of a kind. A text of no kind is checked as a fixed date: it
// is refused unless it is one, so nothing odd is stored.
std::optional<QString> dateProblem(DateKind kind, QStringView dateText)
{
    const auto refusedWith = [](bool good, const QString &message) {
        return good ? std::nullopt : std::optional(message);
    };
    switch (kind) {
    case DateKind::Lunar:
        return refusedWith(isGoodLunarDate(dateText), EntryMessages::badLunarDate);
    case DateKind::SingleDay:
        return refusedWith(isGoodSingleDay(dateText), EntryMessages::badSingleDay);
    case DateKind::Weekly:
        return refusedWith(isGoodWeekday(dateText), EntryMessages::badWeekday);
    case DateKind::Monthly:
        return refusedWith(isGoodMonthDay(dateText), EntryMessages::badMonthDay);
    case DateKind::FixedDate:
    case DateKind::EveryDay: // the 每天 tab's box holds "每天" under the caption 日期
        return refusedWith(isGoodFixedDate(dateText), EntryMessages::badFixedDate);
    case DateKind::SolarTerm:
        return refusedWith(isGoodSolarTerm(dateText), EntryMessages::badSolarTerm);
    case DateKind::MonthWeekday:
        return refusedWith(isMonthWeekdayRule(kind, dateText, MonthWeekday::Kind::WeekdayOfMonth),
                           EntryMessages::badMonthWeekday);
    case DateKind::YearWeekday:
        return refusedWith(isMonthWeekdayRule(kind, dateText, MonthWeekday::Kind::WeekdayOfYear),
                           EntryMessages::badYearWeekday);
    case DateKind::MonthEnd:
        return refusedWith(isMonthWeekdayRule(kind, dateText, MonthWeekday::Kind::LastDayOfMonth),
                           EntryMessages::badMonthEnd);
    case DateKind::WorkingDay:
        return refusedWith(isMonthWeekdayRule(kind, dateText, MonthWeekday::Kind::WorkingDay),
                           EntryMessages::badWorkingDay);
    case DateKind::LastWorkingDay:
        return refusedWith(isMonthWeekdayRule(kind, dateText, MonthWeekday::Kind::LastWorkingDay),
                           EntryMessages::badLastWorkingDay);
    case DateKind::None:
        break;
    }
    return EntryMessages::badFixedDate;
}

bool isGoodTime(QStringView text)
{
    return hasDigitPlaces(text) && text[2] == u':' && leadingValue(text.first(2)) <= 23 &&
           leadingValue(text.last(2)) <= 59;
}

bool isListedReminder(QStringView text)
{
    return text == ReminderSettings::onTheDay || text == ReminderSettings::oneDayEarly ||
           text == ReminderSettings::twoDaysEarly || text == ReminderSettings::threeDaysEarly;
}

// The character at index i shown so the user can find it, even when it is
// invisible or a control character: “X”（U+XXXX）.
QString describeCharacter(QStringView text, qsizetype i)
{
    char32_t code = text[i].unicode();
    qsizetype length = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        length = 2;
    }
    const QString hex = QString::number(code, 16).toUpper().rightJustified(4, u'0');
    const bool printable = length == 2 || (text[i].isPrint() && !text[i].isSurrogate());
    if (!printable)
        return QStringLiteral("（U+%1）").arg(hex);
    return QStringLiteral("“%1”（U+%2）").arg(text.sliced(i, length).toString(), hex);
}

} // namespace

std::optional<QString> validateEntry(DateKind dateKind, QStringView dateText, QStringView timeText,
                                     QStringView reminderText, QStringView summaryText)
{
    if (auto problem = dateProblem(dateKind, dateText))
        return problem;
    if (!isGoodTime(timeText))
        return EntryMessages::badTime;
    if (!isListedReminder(reminderText))
        return EntryMessages::badReminder;
    if (timeText.isEmpty() || summaryText.isEmpty())
        return EntryMessages::missingSummary;
    return std::nullopt;
}

EntryCheck checkEntry(const EntryFields &fields)
{
    EntryCheck check;
    check.problem =
        validateEntry(fields.dateKind, fields.dateText, fields.timeText, fields.reminderText, fields.summaryText);
    if (check.problem)
        return check;
    check.record = ScheduleRecord{dateSpecOf(fields.dateKind, fields.dateText), fields.timeText, fields.summaryText,
                                  fields.reminderText};
    // A text the file cannot hold faithfully is refused before anything is asked or stored.
    check.problem = storableRecordProblem(check.record);
    return check;
}

// When the four kept characters are not all digits, the one shape a user
// plainly means is hours and minutes of one or two digits each around a
// colon ("8:30", "9:5", "21:7", "8:"): it becomes "08:30", "09:05", "21:07",
// "08:00". Any other text is left exactly as typed; the time check refuses it
// and the user sees the time message.
QString normaliseTime(QStringView timeText)
{
    if (timeText.size() == 5)
        return timeText.toString();
    const QString kept = (timeText.toString() + QStringLiteral("00000")).first(4);
    if (isAsciiDigit(kept[0]) && isAsciiDigit(kept[1]) && isAsciiDigit(kept[2]) && isAsciiDigit(kept[3]))
        return kept.first(2) + QChar(u':') + kept.last(2);
    const qsizetype colon = timeText.indexOf(u':');
    const QStringView hours = timeText.first(std::max<qsizetype>(colon, 0));
    const QStringView minutes = timeText.sliced(colon + 1);
    const auto allDigits = [](QStringView text) { return std::all_of(text.begin(), text.end(), isAsciiDigit); };
    if (colon < 1 || hours.size() > 2 || minutes.size() > 2 || !allDigits(hours) || !allDigits(minutes))
        return timeText.toString();
    return hours.toString().rightJustified(2, u'0') + QChar(u':') +
           (minutes.isEmpty() ? QStringLiteral("00") : minutes.toString().rightJustified(2, u'0'));
}

std::optional<QString> storableTextProblem(QStringView fieldCaption, QStringView text)
{
    const QString field = fieldCaption.toString();
    if (text.contains(u'"'))
        return QStringLiteral("%1不能含有引号（\"）；请删除后再保存").arg(field);
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("%1不能含有换行；请写成一行后再保存").arg(field);
    QByteArray bytes;
    if (const auto bad = Gbk::encodeAppend(text, bytes))
        return QStringLiteral("%1含有无法保存的字符%2；请删除或换成别的字后再保存")
            .arg(field, describeCharacter(text, *bad));
    return std::nullopt;
}

std::optional<QString> storableRecordProblem(const ScheduleRecord &record)
{
    static const QString captions[] = {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("工作提要"),
                                       QStringLiteral("提示设定")};
    const QString *fields[] = {&record.dateSpec, &record.time, &record.summary, &record.reminderSetting};
    for (int i = 0; i < 4; ++i) {
        if (auto problem = storableTextProblem(captions[i], *fields[i]))
            return problem;
    }
    // What reaches the file by another way than the form's date check (an import) keeps its years too.
    if (const DateRule rule = dateRuleOf(record.dateSpec);
        rule.kind == DateKind::SingleDay && rule.julianDay != 0 && !isInSingleDayYears(rule.julianDay)) {
        return EntryMessages::singleDayOutOfYears;
    }
    // Last guard: whatever else the line writer would refuse is refused here too.
    QByteArray line;
    const WriteResult written = ScheduleFile::encodeLine(record, line);
    if (!written.ok()) {
        const int field = written.field >= 0 && written.field < 4 ? written.field : 2;
        if (written.error == WriteError::LineTooLong)
            return QStringLiteral("%1太长：记录文件的一行最多 %2 字节；请缩短后再保存")
                .arg(captions[field])
                .arg(kLongestStoredLine);
        return QStringLiteral("%1含有无法保存的内容；请修改后再保存").arg(captions[field]);
    }
    return std::nullopt;
}
