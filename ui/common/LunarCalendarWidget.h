#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QString>

class QDateEdit;

// The calendar a date picker drops down, as Chinese calendars show it: under
// each day's number its lunar day (the first day of a lunar month shows the
// month's name instead), or the traditional festival that falls on it.
class LunarCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    explicit LunarCalendarWidget(QWidget *parent = nullptr);

    // The text under a day's number; empty outside the lunar tables.
    static QString lunarCaptionOf(QDate date);
    // "农历八月十五 中秋": the lunar date a tooltip gives; empty outside the tables.
    static QString lunarDateTextOf(QDate date);

    // Gives the picker this calendar and a tooltip that follows its date.
    static void installOn(QDateEdit *picker);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};
