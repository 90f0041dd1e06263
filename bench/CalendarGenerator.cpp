/*
 * Builds an iCalendar text of numbered events as UTF-8 bytes for the import benchmark. Each event
 * gets a UID and summary from its index, and bodyOf picks one of ten date and recurrence shapes by
 * the index's last digit, so the kinds repeat in a cycle of ten events.
 */
#include "CalendarGenerator.h"

#include <QString>

namespace {

// The lines of event i after its UID and SUMMARY.
QString bodyOf(int i)
{
    // Days run 1 to 28, so every month has them. For i = 37, day is 10, dd is "10", and i % 10 = 7
    // picks the yearly RSCALE=CHINESE rule with BYMONTHDAY=10.
    const int day = i % 28 + 1;
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QChar(u'0'));
    switch (i % 10) {
    case 0:
        return QStringLiteral("DTSTART:202612%1T093000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\n"
                              "END:VALARM\r\n")
            .arg(dd);
    case 1:
        return QStringLiteral("DTSTART:20260101T070000\r\nRRULE:FREQ=DAILY\r\n");
    case 2:
        return QStringLiteral("DTSTART:20260302T080000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n");
    case 3:
        return QStringLiteral("DTSTART:202601%1T180000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=%2\r\n").arg(dd).arg(day);
    case 4:
        return QStringLiteral("DTSTART:202605%1T100000\r\nRRULE:FREQ=YEARLY\r\n").arg(dd);
    case 5:
        return QStringLiteral("DTSTART;TZID=America/New_York:202603%1T200000\r\n").arg(dd);
    case 6:
        return QStringLiteral("DTSTART;VALUE=DATE:202612%1\r\n").arg(dd);
    case 7:
        return QStringLiteral("DTSTART:20260925T080000\r\nRRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=%1\r\n")
            .arg(day);
    case 8:
        return QStringLiteral("DTSTART:20260302T080000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n");
    default:
        return QStringLiteral("DTSTART:202603%1T010000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                              "END:VALARM\r\n")
            .arg(dd);
    }
}

} // namespace

QByteArray generateCalendar(int events)
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n");
    for (int i = 0; i < events; ++i) {
        // The index appears in both UID and SUMMARY, so both are unique for each event.
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:%1@bench\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:事项 %1\r\n")
                    .arg(i);
        text += bodyOf(i);
        text += QStringLiteral("END:VEVENT\r\n");
    }
    text += QStringLiteral("END:VCALENDAR\r\n");
    return text.toUtf8();
}
