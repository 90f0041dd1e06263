/*
 * Reads holiday arrangements from an iCalendar file. After calendarLinesOf, libical parses the
 * text into a tree, and every VEVENT in it becomes one ArrangedDay for each day it covers, named
 * from its summary. Days with no name then borrow one, and the days are grouped into ascending
 * years that HolidayFile::problemOf checks. importFile reads the file and picks this parser or the
 * JSON one before HolidayYears::importYears.
 */
#include "calendar/HolidayCalendarFile.h"

#include "calendar/CalendarLines.h"
#include "core/datafile/WholeFileRead.h"

#include <QMap>
#include <QRegularExpression>

#include <libical/ical.h>

#include <memory>

namespace {

// The longest event taken: the Spring Festival's extension of 2020 lasted ten days.
constexpr int kLongestEvent = 31;

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};

QDate dateOf(const icaltimetype &time)
{
    return icaltime_is_null_time(time) ? QDate() : QDate(time.year, time.month, time.day);
}

void collectEvents(icalcomponent *component, QList<icalcomponent *> &events, int depth)
{
    // An event's own children, such as alarms, are not searched; the depth cap is a second guard
    // behind calendarLinesOf's nesting limit.
    if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT) {
        events.append(component);
        return;
    }
    if (depth > kDeepestNesting)
        return;
    for (icalcomponent *child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        collectEvents(child, events, depth + 1);
}

// "上班(补元旦假期)" -> "元旦", "春节 休" -> "春节".
QString holidayNamed(const QString &summary)
{
    // Alternatives are tried in order at each position, so 补班 goes as a whole before 补 alone;
    // "国庆节（休）" keeps "国庆节".
    static const QRegularExpression words(
        QStringLiteral("补班|上班|调休|假期|放假|休息|休假|[休班补]|[()（）\\[\\]【】\\s]"));
    return QString(summary).remove(words);
}

// The notice a day belongs to.
int noticeYear(const ArrangedDay &day)
{
    // A December day named 元旦 belongs to the next year's notice: 2024-12-31 counts for 2025.
    return day.date.month() == 12 && day.holiday == QStringLiteral("元旦") ? day.date.year() + 1 : day.date.year();
}

} // namespace

namespace HolidayCalendarFile {

HolidayFileRead parse(const QByteArray &bytes)
{
    const CalendarLines lines = calendarLinesOf(bytes);
    if (!lines.problem.isEmpty())
        return {{}, lines.problem};
    // The tree, and with it every event pointer taken from it, is freed on each return below; the
    // text has no NUL, so the parser reads all of it.
    const std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(lines.text.constData()));
    if (!root)
        return {{}, QStringLiteral("不是 iCalendar 日历文件。")};
    QList<icalcomponent *> events;
    collectEvents(root.get(), events, 0);
    if (events.isEmpty())
        return {{}, QStringLiteral("日历中没有事件。")};

    QList<ArrangedDay> days;
    for (icalcomponent *event : std::as_const(events)) {
        const char *summaryText = icalcomponent_get_summary(event);
        const QString summary = QString::fromUtf8(summaryText ? summaryText : "").trimmed();
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const QDate first = dateOf(start);
        if (!first.isValid())
            return {{}, QStringLiteral("事件“%1”没有开始日期。").arg(summary)};
        // 班 wins over 休 and 假: "春节 班" and "上班(补元旦假期)" are both make-up days.
        const bool makeUp = summary.contains(u'班');
        if (!makeUp && !summary.contains(u'休') && !summary.contains(u'假'))
            return {{}, QStringLiteral("事件“%1”没有说是休息（休、假）还是上班（班）。").arg(summary)};
        // DTEND of an all-day event is the day after its last; a timed event
        // ends on the day it ends, unless at midnight.
        const icaltimetype end = icalcomponent_get_dtend(event);
        QDate last = dateOf(end);
        if (!last.isValid())
            last = first;
        else if (end.is_date || (end.hour == 0 && end.minute == 0 && end.second == 0))
            last = std::max(first, last.addDays(-1));
        // At most 31 days pass: 10-01 to 10-31 gives daysTo 30 and is taken, while a 32-day event
        // is refused.
        if (first.daysTo(last) >= kLongestEvent)
            return {{}, QStringLiteral("事件“%1”长达 %2 天，不像放假安排。").arg(summary).arg(first.daysTo(last) + 1)};
        for (QDate day = first; day <= last; day = day.addDays(1))
            days.append({day, holidayNamed(summary), !makeUp});
    }
    // A make-up day that names no holiday belongs to the nearest day off's.
    for (ArrangedDay &day : days) {
        if (!day.holiday.isEmpty())
            continue;
        qint64 nearest = -1;
        for (const ArrangedDay &other : std::as_const(days)) {
            const qint64 distance = std::abs(other.date.daysTo(day.date));
            // The nearest named day off wins; at an equal distance the one earlier in the list
            // keeps it, since only a strictly smaller distance replaces it.
            if (other.dayOff && !other.holiday.isEmpty() && (nearest < 0 || distance < nearest)) {
                nearest = distance;
                day.holiday = other.holiday;
            }
        }
        // With no named day off anywhere, a day off is called 休息 and a make-up day 调休.
        if (day.holiday.isEmpty())
            day.holiday = day.dayOff ? QStringLiteral("休息") : QStringLiteral("调休");
    }
    QMap<int, YearArrangement> years;
    for (const ArrangedDay &day : std::as_const(days)) {
        YearArrangement &year = years[noticeYear(day)];
        year.year = noticeYear(day);
        year.days.append(day);
    }
    HolidayFileRead read{years.values(), {}};
    read.problem = HolidayFile::problemOf(read.years);
    // A file that fails the check gives no years at all, only its problem.
    if (!read.ok())
        read.years.clear();
    return read;
}

HolidayYears::ImportResult importFile(const QString &path, const QString &dataFolder)
{
    const WholeFileRead file = readWholeFile(path, HolidayYears::kLargestFile);
    // Any failure to read goes to the JSON import, which reads the path itself and reports why.
    if (!file.exists || !file.regular || file.tooLarge || !file.readWhole)
        return HolidayYears::importJsonFile(path, dataFolder); // which tells why it cannot be read
    QByteArray start = file.bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    // The choice rests on the first 64 bytes after trimming and dropping a UTF-8 byte-order mark;
    // this test is case-sensitive.
    const bool calendar = start.startsWith("BEGIN:VCALENDAR");
    return HolidayYears::importYears(dataFolder, calendar ? parse(file.bytes) : HolidayFile::parse(file.bytes));
}

} // namespace HolidayCalendarFile
