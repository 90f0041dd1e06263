#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What the State Council's arrangement makes of a day: nothing, a day off
// (休), or a weekend day made a working day (班).
enum class DayArrangement { Ordinary, DayOff, MakeUpWorkday };

// One arranged day of a year's notice, with the holiday it belongs to (a
// make-up day belongs to the holiday whose days off it pays for).
struct ArrangedDay {
    QDate date;
    QString holiday; // "春节"
    bool dayOff = false;

    bool operator==(const ArrangedDay &) const = default;
};

// One year's notice: the days it arranges, some of which may lie in the
// December before (the make-up days of New Year's Day).
struct YearArrangement {
    int year = 0;
    QList<ArrangedDay> days;

    bool operator==(const YearArrangement &) const = default;
};

// The years whose arrangements are known and their arranged days, looked up by
// the day's number: the due test asks about a few days at every tick, so a
// question allocates nothing.
class HolidayCalendar {
public:
    HolidayCalendar() = default;
    explicit HolidayCalendar(const QList<YearArrangement> &years);

    bool knowsYear(int year) const;
    DayArrangement arrangementOn(QDate day) const;
    // The holiday's name for a day off or a make-up day; empty for any other day.
    QString holidayOn(QDate day) const;
    // Monday to Friday except the days off, plus the make-up days; Monday to
    // Friday alone in a year whose arrangement is unknown.
    bool isWorkingDay(QDate day) const;

    // The years known, in order, with their days as given.
    QList<YearArrangement> years() const { return m_years; }
    // This calendar with each of `newer` in place of the year of the same number.
    HolidayCalendar mergedWith(const QList<YearArrangement> &newer) const;

    // The table built into the program (2004 to 2026), read once.
    static const HolidayCalendar &builtIn();
    // The calendar the program uses: the built-in table and the years the user
    // imported. Set at start (HolidayYears::loadCurrent) and after an import;
    // tests set their own.
    static const HolidayCalendar &current();
    static void setCurrent(const HolidayCalendar &calendar);

private:
    struct Entry {
        DayArrangement arrangement = DayArrangement::Ordinary;
        qsizetype name = -1; // into m_names
    };
    const Entry *entryOn(QDate day) const;

    QList<YearArrangement> m_years; // ascending
    QHash<qint64, Entry> m_days;    // by Julian day
    QStringList m_names;            // each holiday's name once
    int m_firstYear = 0;            // m_knownYears[0] is this year
    QList<bool> m_knownYears;
};
