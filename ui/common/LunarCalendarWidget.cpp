#include "ui/common/LunarCalendarWidget.h"

#include "core/rules/Festivals.h"
#include "core/rules/LunarCalendar.h"

#include <QDateEdit>
#include <QPainter>

namespace {

// The festival on a day: its month-day text falls on the day (除夕 as 腊月三十
// also on the 29th of a short 腊月).
QString festivalOnDay(const Lunar::DayCodes &codes)
{
    for (const Festival &festival : traditionalFestivals()) {
        const std::optional<Lunar::MonthDay> md = Lunar::monthDayOf(festival.dateSpec);
        if (md && codes.holds(Lunar::codeOf(*md)))
            return festival.name;
    }
    return {};
}

QString monthText(const Lunar::Date &date)
{
    return (date.leap ? QStringLiteral("闰") : QString()) + Lunar::monthName(date.month);
}

} // namespace

LunarCalendarWidget::LunarCalendarWidget(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("lunarCalendar"));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Room for a second line under each number.
    setMinimumSize(360, 260);
}

QString LunarCalendarWidget::lunarCaptionOf(QDate date)
{
    const std::optional<Lunar::Date> lunar = Lunar::dateOf(date);
    if (!lunar)
        return {};
    const QString festival = festivalOnDay(Lunar::codesOn(date));
    if (!festival.isEmpty())
        return festival;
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

void LunarCalendarWidget::installOn(QDateEdit *picker)
{
    picker->setCalendarWidget(new LunarCalendarWidget(picker));
    const auto tell = [picker](QDate date) { picker->setToolTip(lunarDateTextOf(date)); };
    QObject::connect(picker, &QDateEdit::dateChanged, picker, tell);
    tell(picker->date());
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
    const bool festival = !caption.isEmpty() && festivalOnDay(Lunar::codesOn(date)) == caption;
    QFont small = painter->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    painter->setFont(small);
    if (festival && !selected && inMonth)
        painter->setPen(QColor(0xC0, 0x00, 0x00));
    painter->drawText(lower, Qt::AlignHCenter | Qt::AlignTop, caption);
    painter->restore();
}
