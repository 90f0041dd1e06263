#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QString>

class Clock;
class QDateEdit;
class QLabel;

// The calendar a date picker drops down, as Chinese calendars show it: under
// each day's number the traditional festival, the solar term or the public
// holiday that falls on it, else its lunar day (the first day of a lunar month
// shows the month's name instead); a corner mark 休 on the days off and 班 on
// the make-up working days; today framed whether or not it is picked; and a
// line under the days when the holiday arrangement of the year shown is not known.
class LunarCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    // Today comes from clock (the real date when there is none).
    explicit LunarCalendarWidget(QWidget *parent = nullptr, const Clock *clock = nullptr);

    // The text under a day's number; empty outside the lunar tables.
    static QString lunarCaptionOf(QDate date);
    // "农历八月十五 中秋": the lunar date a tooltip gives; empty outside the tables.
    static QString lunarDateTextOf(QDate date);
    // The corner mark of a day: "休", "班" or empty.
    static QString dayMarkOf(QDate date);

    // Gives the picker this calendar and a tooltip that follows its date.
    static void installOn(QDateEdit *picker, const Clock *clock = nullptr);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
    void showEvent(QShowEvent *event) override;

private:
    QDate today() const;
    // The line under the days (objectName "holidayYearNote") and the tooltip
    // follow the year shown.
    void followShownYear();

    const Clock *m_clock;
    QLabel *m_yearNote;
};
