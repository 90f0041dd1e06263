#pragma once

#include "core/rules/LunarCalendar.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

// A lunar month and day chosen in three controls: the month (正月 to 腊月),
// whether it is the leap month of that number (闰), and the day (初一 to 三十).
// The entry form and 修改Tavrel both use it; the text it gives ("闰六月初一")
// goes through the same entry checks as every other date.
class LunarDateBoxes : public QWidget {
    Q_OBJECT
public:
    explicit LunarDateBoxes(QWidget *parent = nullptr);

    Lunar::MonthDay monthDay() const;
    void setMonthDay(Lunar::MonthDay md);
    // The date text after the caption "农历": "闰六月初一".
    QString dateText() const;

signals:
    void changed();

private:
    QComboBox *m_month; // "lunarMonth"
    QCheckBox *m_leap;  // "lunarLeap"
    QComboBox *m_day;   // "lunarDay"
};
