/*
 * Reads and writes the JSON holiday files. parse accepts three shapes (a plain array of days, one
 * year's object, or an object with a years list) and turns each into YearArrangement values
 * through readYear, readDays and readDay. It then runs problemOf over the result. Any problem,
 * whether from the JSON parser, the shape or the consistency checks, discards every year, so a
 * read is all or nothing. Dates are split by hand at fixed positions rather than through the
 * locale parser. encode writes the years-list shape, which parse reads back through its years
 * branch.
 */
#include "core/rules/HolidayFile.h"

#include "core/rules/WeekdayNames.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2200;

const QString kDays = QStringLiteral("days");
const QString kYear = QStringLiteral("year");
const QString kYears = QStringLiteral("years");
const QString kName = QStringLiteral("name");
const QString kDate = QStringLiteral("date");
const QString kOff = QStringLiteral("isOffDay");

// The number written by `count` ASCII digits from `from`; -1 for anything else.
int digitsOf(const QString &text, qsizetype from, qsizetype count)
{
    // This also covers a string too short for the field, so callers need not check the length
    // first: "2027-1-1" read from 8 for 2 gives -1.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Callers ask for at most four digits, so the largest value is 9999.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// One day of a "days" list, or why it is none.
QString readDay(const QJsonValue &value, ArrangedDay &day)
{
    if (!value.isObject())
        return QStringLiteral("days 中的每一项都应是 {\"name\", \"date\", \"isOffDay\"}。");
    const QJsonObject object = value.toObject();
    const QJsonValue date = object.value(kDate);
    const QJsonValue name = object.value(kName);
    const QJsonValue off = object.value(kOff);
    if (!date.isString())
        return QStringLiteral("有一天缺少日期（date）。");
    const QString dateText = date.toString();
    // For "2027-01-01" these give year 2027 from positions 0 to 3, month 1 from 5 to 6 and day 1
    // from 8 to 9. The exact length and the two dashes are tested next, so "2027-01-012" is
    // refused.
    const int year = digitsOf(dateText, 0, 4);
    const int month = digitsOf(dateText, 5, 2);
    const int dayOfMonth = digitsOf(dateText, 8, 2);
    if (dateText.size() != 10 || dateText.at(4) != QLatin1Char('-') || dateText.at(7) != QLatin1Char('-') || year < 0 ||
        month < 0 || dayOfMonth < 0)
        return QStringLiteral("日期“%1”不对；应写成 年-月-日，如 2027-01-01。").arg(dateText);
    // QDate::fromString goes through the locale's parser: ten times the cost at start.
    day.date = QDate(year, month, dayOfMonth);
    // QDate refuses months and days out of range, so "2027-02-30" and "2027-13-01" end here.
    if (!day.date.isValid())
        return QStringLiteral("日期“%1”不存在。").arg(dateText);
    // The name is tested after the date so that the message can show the date. A name of only
    // spaces counts as missing, and the name kept is trimmed.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return QStringLiteral("%1 缺少节日名称（name）。").arg(dateText);
    if (!off.isBool())
        return QStringLiteral("%1 没有说是否放假（isOffDay 应为 true 或 false）。").arg(dateText);
    day.holiday = name.toString().trimmed();
    day.dayOff = off.toBool();
    return {};
}

QString readDays(const QJsonValue &value, QList<ArrangedDay> &days)
{
    if (!value.isArray())
        return QStringLiteral("缺少日子的列表（days）。");
    // Stops at the first bad day. Days read before it stay in the list, but parse throws the whole
    // read away on any problem.
    for (const QJsonValue &item : value.toArray()) {
        ArrangedDay day;
        if (QString problem = readDay(item, day); !problem.isEmpty())
            return problem;
        days.append(day);
    }
    return {};
}

QString readYear(const QJsonObject &object, YearArrangement &year)
{
    const QJsonValue number = object.value(kYear);
    const double value = number.toDouble(-1);
    if (!number.isDouble() || value != double(int(value)))
        return QStringLiteral("缺少年份（year）。");
    year.year = int(value);
    return readDays(object.value(kDays), year.days);
}

// A plain list holds one year's notice: the year most of its days fall in.
int yearOfList(const QList<ArrangedDay> &days)
{
    QHash<int, int> counts;
    int best = 0;
    for (const ArrangedDay &day : days) {
        const int count = ++counts[day.date.year()];
        // Ties go to the later year: two days in December 2026 and two in January 2027 give 2027.
        // An empty list leaves 0.
        if (count > counts.value(best) || (count == counts.value(best) && day.date.year() > best))
            best = day.date.year();
    }
    return best;
}

bool withinNotice(QDate date, int year)
{
    // For year 2027, any day of 2027, of December 2026 or of January 2028 passes; a day in
    // November 2026 does not.
    return date.year() == year || (date.year() == year - 1 && date.month() == 12) ||
           (date.year() == year + 1 && date.month() == 1);
}

} // namespace

namespace HolidayFile {

QString problemOf(const QList<YearArrangement> &years)
{
    if (years.isEmpty())
        return QStringLiteral("文件中没有任何一年的安排。");
    QHash<int, bool> seenYears;
    QHash<qint64, bool> seenDays; // day off or not, for each day of every year
    for (const YearArrangement &year : years) {
        // A plain list with no days gets year 0 from yearOfList, so it is refused here rather than
        // as a year without days.
        if (year.year < kFirstYear || year.year > kLastYear)
            return QStringLiteral("年份 %1 不对；只收 %2 至 %3 年。").arg(year.year).arg(kFirstYear).arg(kLastYear);
        if (seenYears.contains(year.year))
            return QStringLiteral("%1 年的安排出现了两次。").arg(year.year);
        seenYears.insert(year.year, true);
        if (year.days.isEmpty())
            return QStringLiteral("%1 年的安排中没有一天（也许还没有公布）。").arg(year.year);
        for (const ArrangedDay &day : year.days) {
            // The date is formatted only when a message needs it.
            const auto dateText = [&day] { return day.date.toString(QStringLiteral("yyyy-MM-dd")); };
            if (!withinNotice(day.date, year.year))
                return QStringLiteral("%1 不在 %2 年的安排之内（只收这一年、前一年12月和后一年1月的日子）。")
                    .arg(dateText())
                    .arg(year.year);
            // The same date may appear under two years only with the same dayOff; off in one and
            // working in another is refused.
            const auto seen = seenDays.constFind(day.date.toJulianDay());
            if (seen != seenDays.cend() && seen.value() != day.dayOff)
                return QStringLiteral("%1 既是放假日又是上班日。").arg(dateText());
            seenDays.insert(day.date.toJulianDay(), day.dayOff);
            // A make-up day must fall on Saturday or Sunday (dayOfWeek 6 or 7); a day off may fall
            // on any day.
            if (!day.dayOff && day.date.dayOfWeek() <= 5)
                return QStringLiteral("%1 是%2，本来就是工作日，不能是调休上班日。")
                    .arg(dateText(), WeekdayNames::nameOf(day.date.dayOfWeek()));
        }
    }
    return {};
}

HolidayFileRead parse(const QByteArray &json)
{
    HolidayFileRead read;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // offset is the position in the input bytes where the parser stopped.
        read.problem =
            QStringLiteral("不是 JSON 文件（第 %1 个字节处：%2）。").arg(error.offset).arg(error.errorString());
        return read;
    }
    QString problem;
    if (document.isArray()) {
        YearArrangement year;
        // The year is worked out and appended even when readDays reports a problem; the reset at
        // the end discards it.
        problem = readDays(document.array(), year.days);
        year.year = yearOfList(year.days);
        read.years.append(year);
    } else {
        const QJsonObject object = document.object();
        if (object.contains(kYears)) {
            const QJsonValue years = object.value(kYears);
            // For a non-array value, toArray gives an empty array, so the loop does not run and
            // this problem stands.
            if (!years.isArray())
                problem = QStringLiteral("years 应是各年安排的列表。");
            for (const QJsonValue &item : years.toArray()) {
                YearArrangement year;
                problem = item.isObject() ? readYear(item.toObject(), year)
                                          : QStringLiteral("years 中的每一项都应是 {\"year\", \"days\"}。");
                if (!problem.isEmpty())
                    break;
                read.years.append(year);
            }
        } else if (object.contains(kDays) || object.contains(kYear)) {
            YearArrangement year;
            problem = readYear(object, year);
            read.years.append(year);
        } else {
            problem = QStringLiteral("不是放假安排：应有 year 和 days（每天的 name、date、isOffDay）。");
        }
    }
    // The consistency checks run only when every shape was read cleanly.
    if (problem.isEmpty())
        problem = problemOf(read.years);
    // Any problem leaves no years, so ok() returning false always goes with an empty years list.
    if (!problem.isEmpty())
        read = {{}, problem};
    return read;
}

QByteArray encode(const QList<YearArrangement> &years)
{
    QJsonArray yearList;
    for (const YearArrangement &year : years) {
        QJsonArray days;
        for (const ArrangedDay &day : year.days)
            days.append(QJsonObject{
                {kName, day.holiday}, {kDate, day.date.toString(QStringLiteral("yyyy-MM-dd"))}, {kOff, day.dayOff}});
        // Years and days are written in the order given, and parse reads them back in that order.
        yearList.append(QJsonObject{{kYear, year.year}, {kDays, days}});
    }
    // parse does not read format or version; it reaches this object through its years key.
    const QJsonObject file{{QStringLiteral("format"), QStringLiteral("tavrel-holidays")},
                           {QStringLiteral("version"), 1},
                           {kYears, yearList}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

} // namespace HolidayFile
