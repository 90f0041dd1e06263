#pragma once

#include <QString>
#include <QStringList>

// Weekdays by name, 周一 to 周日, as the forms show them and the terminal takes
// them; an item stores the digit (每周1 is Monday, 每周7 Sunday). A text that
// names no weekday is kept as typed, so the date check judges it as it always has.
namespace WeekdayNames {

inline const QStringList &names()
{
    static const QStringList all{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                 QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                 QStringLiteral("周日")};
    return all;
}

// "周一" for 1 ... "周日" for 7.
inline QString nameOf(int day)
{
    return day >= 1 && day <= 7 ? names()[day - 1] : QString();
}

// "3" for "周三" (and for "3"); any other text as it is.
inline QString digitOf(const QString &shown)
{
    const QString trimmed = shown.trimmed();
    const qsizetype at = names().indexOf(trimmed);
    return at >= 0 ? QString::number(at + 1) : shown;
}

// "周三" for "3"; any other text as it is.
inline QString nameOfDigit(const QString &digit)
{
    bool ok = false;
    const int day = digit.toInt(&ok);
    return ok && digit.size() == 1 && day >= 1 && day <= 7 ? nameOf(day) : digit;
}

} // namespace WeekdayNames
