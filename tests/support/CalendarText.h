#pragma once

#include <QByteArray>
#include <QString>

// An iCalendar file around the given components, written with LF for
// readability and turned into the CR LF the format asks for.
inline QByteArray calendarWith(const QString &components)
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//test//EN\n") + components +
                   QStringLiteral("END:VCALENDAR\n");
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toUtf8();
}
