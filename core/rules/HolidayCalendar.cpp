/*
 * Holds the arranged days of a set of years and answers, for each day, whether it is off, a
 * make-up workday or ordinary, and whether it is a working day. The constructor sorts the years
 * and flattens every arranged day into a hash keyed by Julian day. Holiday names are stored once
 * and referred to by index, so a lookup builds no string until a name is asked for. mergedWith
 * builds a fresh calendar instead of editing one. A process-wide current calendar, guarded by a
 * mutex, is the built-in table until setCurrent is called.
 */
#include "core/rules/HolidayCalendar.h"

#include "core/rules/HolidayFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

HolidayCalendar::HolidayCalendar(const QList<YearArrangement> &years) : m_years(years)
{
    std::sort(m_years.begin(), m_years.end(),
              [](const YearArrangement &a, const YearArrangement &b) { return a.year < b.year; });
    // With no years, m_knownYears stays empty, so knowsYear answers false for every year and every
    // day is Ordinary.
    if (m_years.isEmpty())
        return;
    m_firstYear = m_years.first().year;
    // One flag per year from the first to the last, gaps included: years 2020 and 2023 give four
    // flags, of which only indexes 0 and 3 are set.
    m_knownYears.fill(false, m_years.last().year - m_firstYear + 1);
    // A later year's notice wins a day both name (a December make-up day).
    for (const YearArrangement &year : std::as_const(m_years)) {
        m_knownYears[year.year - m_firstYear] = true;
        for (const ArrangedDay &day : year.days) {
            // A linear search over the names seen so far, so each distinct holiday is appended
            // once.
            qsizetype name = m_names.indexOf(day.holiday);
            if (name < 0) {
                name = m_names.size();
                m_names.append(day.holiday);
            }
            m_days.insert(day.date.toJulianDay(),
                          {day.dayOff ? DayArrangement::DayOff : DayArrangement::MakeUpWorkday, name});
        }
    }
}

bool HolidayCalendar::knowsYear(int year) const
{
    const int index = year - m_firstYear;
    return index >= 0 && index < m_knownYears.size() && m_knownYears.at(index);
}

const HolidayCalendar::Entry *HolidayCalendar::entryOn(QDate day) const
{
    const auto found = m_days.constFind(day.toJulianDay());
    // The pointer points into m_days and stays valid while this calendar lives, since no const
    // method changes the hash.
    return found == m_days.cend() ? nullptr : &found.value();
}

DayArrangement HolidayCalendar::arrangementOn(QDate day) const
{
    const Entry *entry = entryOn(day);
    return entry ? entry->arrangement : DayArrangement::Ordinary;
}

QString HolidayCalendar::holidayOn(QDate day) const
{
    const Entry *entry = entryOn(day);
    return entry ? m_names.at(entry->name) : QString();
}

bool HolidayCalendar::isWorkingDay(QDate day) const
{
    if (!day.isValid())
        return false;
    switch (arrangementOn(day)) {
    case DayArrangement::DayOff:
        return false;
    case DayArrangement::MakeUpWorkday:
        return true;
    case DayArrangement::Ordinary:
        break;
    }
    // QDate numbers Monday 1 to Sunday 7, so 5 and below is Monday to Friday.
    return day.dayOfWeek() <= 5;
}

HolidayCalendar HolidayCalendar::mergedWith(const QList<YearArrangement> &newer) const
{
    // newer goes first, then each own year whose number newer lacks. The constructor re-sorts, so
    // own 2024 and 2025 merged with a newer 2025 give the old 2024 and the new 2025.
    QList<YearArrangement> years = newer;
    for (const YearArrangement &year : m_years) {
        const bool replaced = std::any_of(newer.cbegin(), newer.cend(),
                                          [&](const YearArrangement &other) { return other.year == year.year; });
        if (!replaced)
            years.append(year);
    }
    return HolidayCalendar(years);
}

const HolidayCalendar &HolidayCalendar::builtIn()
{
    static const HolidayCalendar table = [] {
        QFile file(QStringLiteral(":/tavrel/holidays/cn-holidays.json"));
        // Either an unreadable resource or a refused file (parse then gives no years) leaves the
        // built-in table empty.
        if (!file.open(QIODevice::ReadOnly))
            return HolidayCalendar();
        const HolidayFileRead read = HolidayFile::parse(file.readAll());
        return HolidayCalendar(read.years);
    }();
    return table;
}

namespace {

// Set once at start and after an import, read by the due test on the main
// thread and by readers on others: each reader holds the calendar it got.
QMutex g_currentMutex;
std::shared_ptr<const HolidayCalendar> g_current;

} // namespace

const HolidayCalendar &HolidayCalendar::current()
{
    QMutexLocker lock(&g_currentMutex);
    // The reference outlives the lock: setCurrent keeps every replaced calendar alive in its
    // static list, so a reference from here stays valid for the rest of the run.
    if (!g_current)
        return builtIn();
    return *g_current;
}

void HolidayCalendar::setCurrent(const HolidayCalendar &calendar)
{
    QMutexLocker lock(&g_currentMutex);
    // The calendar set before stays alive: a reference handed out may still be in use.
    static QList<std::shared_ptr<const HolidayCalendar>> earlier;
    if (g_current)
        earlier.append(g_current);
    g_current = std::make_shared<const HolidayCalendar>(calendar);
}
