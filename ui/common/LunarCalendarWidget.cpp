#include "ui/common/LunarCalendarWidget.h"

#include "core/rules/Festivals.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/SolarTermNames.h"
#include "core/rules/SolarTerms.h"
#include "core/store/Clock.h"
#include "ui/common/HolidayYearNote.h"

#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The longest run of days off a notice has had is nine days; a run is looked
// at no further than this.
constexpr int kLongestRun = 16;

const QColor kFestivalColour(0xC0, 0x00, 0x00);
const QColor kDayOffColour(0x1E, 0x8C, 0x4E);
const QColor kWorkdayColour(0x60, 0x60, 0x60);
const QColor kTodayColour(0xE0, 0x60, 0x00);

// The festival on a day: its month-day text falls on the day (除夕 as 腊月三十
// also on the 29th of a short 腊月). The solar-term festivals are terms below.
QString festivalOnDay(const Lunar::DayCodes &codes)
{
    for (const Festival &festival : traditionalFestivals()) {
        const std::optional<Lunar::MonthDay> md = Lunar::monthDayOf(festival.dateSpec);
        if (md && codes.holds(Lunar::codeOf(*md)))
            return festival.name;
    }
    return {};
}

QString termOnDay(QDate date)
{
    const std::optional<int> term = SolarTerms::termOn(date);
    return term ? SolarTerms::kNames[*term].toString() : QString();
}

// A festival or a term, whichever falls on the day.
QString namedDayOf(QDate date)
{
    const QString festival = festivalOnDay(Lunar::codesOn(date));
    return festival.isEmpty() ? termOnDay(date) : festival;
}

bool isDayOffOf(const HolidayCalendar &calendar, QDate date, const QString &holiday)
{
    return calendar.arrangementOn(date) == DayArrangement::DayOff && calendar.holidayOn(date) == holiday;
}

// A holiday's name is shown once, on the first day of its run of days off
// (元旦, 劳动节, 国庆节), unless its own festival or term falls in the run and
// already names it (春节, 清明, 端午, 中秋). A name for two holidays ("国庆节、中秋节")
// shows its first.
QString holidayCaptionOf(QDate date)
{
    const HolidayCalendar &calendar = HolidayCalendar::current();
    if (calendar.arrangementOn(date) != DayArrangement::DayOff)
        return {};
    const QString holiday = calendar.holidayOn(date);
    if (isDayOffOf(calendar, date.addDays(-1), holiday))
        return {};
    const QString shown = holiday.section(QStringLiteral("、"), 0, 0);
    QDate day = date;
    for (int i = 0; i < kLongestRun && isDayOffOf(calendar, day, holiday); ++i, day = day.addDays(1)) {
        const QString named = namedDayOf(day);
        if (!named.isEmpty() && shown.startsWith(named))
            return {};
    }
    return shown;
}

QString monthText(const Lunar::Date &date)
{
    return (date.leap ? QStringLiteral("闰") : QString()) + Lunar::monthName(date.month);
}

} // namespace

LunarCalendarWidget::LunarCalendarWidget(QWidget *parent, const Clock *clock)
    : QCalendarWidget(parent), m_clock(clock), m_yearNote(new QLabel(this))
{
    setObjectName(QStringLiteral("lunarCalendar"));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Room for a second line under each number.
    setMinimumSize(360, 260);
    m_yearNote->setObjectName(QStringLiteral("holidayYearNote"));
    m_yearNote->setAlignment(Qt::AlignCenter);
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->addWidget(m_yearNote);
    connect(this, &QCalendarWidget::currentPageChanged, this, &LunarCalendarWidget::followShownYear);
    followShownYear();
}

QString LunarCalendarWidget::lunarCaptionOf(QDate date)
{
    const std::optional<Lunar::Date> lunar = Lunar::dateOf(date);
    if (!lunar)
        return {};
    if (const QString named = namedDayOf(date); !named.isEmpty())
        return named;
    if (const QString holiday = holidayCaptionOf(date); !holiday.isEmpty())
        return holiday;
    return lunar->day == 1 ? monthText(*lunar) : Lunar::dayName(lunar->day);
}

QString LunarCalendarWidget::lunarDateTextOf(QDate date)
{
    const std::optional<Lunar::Date> lunar = Lunar::dateOf(date);
    if (!lunar)
        return {};
    const QString festival = festivalOnDay(Lunar::codesOn(date));
    return QStringLiteral("农历") + monthText(*lunar) + Lunar::dayName(lunar->day) +
           (festival.isEmpty() ? QString() : QStringLiteral(" ") + festival);
}

QString LunarCalendarWidget::dayMarkOf(QDate date)
{
    switch (HolidayCalendar::current().arrangementOn(date)) {
    case DayArrangement::DayOff:
        return QStringLiteral("休");
    case DayArrangement::MakeUpWorkday:
        return QStringLiteral("班");
    case DayArrangement::Ordinary:
        break;
    }
    return {};
}

void LunarCalendarWidget::installOn(QDateEdit *picker, const Clock *clock)
{
    picker->setCalendarWidget(new LunarCalendarWidget(picker, clock));
    const auto tell = [picker](QDate date) { picker->setToolTip(lunarDateTextOf(date)); };
    QObject::connect(picker, &QDateEdit::dateChanged, picker, tell);
    tell(picker->date());
}

QDate LunarCalendarWidget::today() const
{
    return m_clock ? m_clock->today() : QDate::currentDate();
}

void LunarCalendarWidget::showEvent(QShowEvent *event)
{
    // A year imported since the last opening is known now.
    followShownYear();
    QCalendarWidget::showEvent(event);
}

void LunarCalendarWidget::followShownYear()
{
    const QString note = unknownHolidayYearNote(yearShown(), HolidayCalendar::current());
    m_yearNote->setText(note);
    m_yearNote->setVisible(!note.isEmpty());
    setToolTip(note);
}

void LunarCalendarWidget::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    painter->save();
    const bool selected = date == selectedDate();
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
    const QPalette &colours = palette();
    if (selected)
        painter->fillRect(rect, colours.color(QPalette::Highlight));
    QColor text = selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text);
    if (!inMonth)
        text = colours.color(QPalette::Disabled, QPalette::Text);
    else if (!selected && date.dayOfWeek() >= 6)
        text = Qt::red;
    const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() * 3 / 5);
    const QRect lower(rect.left(), upper.bottom(), rect.width(), rect.height() - upper.height());
    painter->setPen(text);
    painter->drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::number(date.day()));
    const QString caption = lunarCaptionOf(date);
    // Any caption but a lunar day or month names a day worth seeing.
    const std::optional<Lunar::Date> lunar = Lunar::dateOf(date);
    const bool named = lunar && caption != Lunar::dayName(lunar->day) && caption != monthText(*lunar);
    QFont small = painter->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    painter->setFont(small);
    if (named && !selected && inMonth)
        painter->setPen(kFestivalColour);
    painter->drawText(lower, Qt::AlignHCenter | Qt::AlignTop, caption);
    // 休 or 班 in the top-right corner, as phone calendars mark them.
    if (const QString mark = dayMarkOf(date); !mark.isEmpty()) {
        QFont tiny = small;
        tiny.setPointSizeF(small.pointSizeF() * 0.85);
        painter->setFont(tiny);
        painter->setPen(selected ? colours.color(QPalette::HighlightedText)
                                 : (mark == QStringLiteral("休") ? kDayOffColour : kWorkdayColour));
        painter->drawText(rect.adjusted(2, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, mark);
    }
    // Today framed, also when it is the day picked.
    if (date == today()) {
        QPen frame(selected ? colours.color(QPalette::HighlightedText) : kTodayColour);
        frame.setWidth(2);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
