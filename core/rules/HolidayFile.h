#pragma once

#include "core/rules/HolidayCalendar.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The years a holiday file brought, or why it was refused (Chinese; then no year).
struct HolidayFileRead {
    QList<YearArrangement> years;
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

// The JSON forms of the State Council's holiday arrangements, read and written:
//  - one year as the common open data sets publish it (holiday-cn):
//    {"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true}, ...]};
//  - a plain list of such days, all of one year's notice;
//  - the program's own table, {"format": "tavrel-holidays", "years": [{"year", "days"}, ...]},
//    the built-in one and the years kept in the data folder.
// A file is refused whole when it does not parse or contradicts itself: a year
// outside 1900 to 2200 or given twice, a year without a day, a date that is not
// written as 年-月-日 or does not exist, a day outside its year's notice (the
// year itself, the December before or the January after), a day without a
// holiday's name, one day both off and a working day, a make-up working day on
// Monday to Friday (a make-up day is a weekend day made a working day).
namespace HolidayFile {

HolidayFileRead parse(const QByteArray &json);

// The years checked as a parsed file's are: an empty text, or why they contradict.
QString problemOf(const QList<YearArrangement> &years);

// The program's own form, which parse reads back as the same years.
QByteArray encode(const QList<YearArrangement> &years);

} // namespace HolidayFile
