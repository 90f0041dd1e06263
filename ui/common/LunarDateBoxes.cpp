/*
 * Builds three controls for a lunar date, laid out left to right as the leap check box, the month
 * list and the day list, and maps their indexes to and from a Lunar::MonthDay. A change in any one
 * of them emits changed.
 */
#include "ui/common/LunarDateBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>

LunarDateBoxes::LunarDateBoxes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lunarDate"));
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("lunarMonth"));
    m_month->setAccessibleName(QStringLiteral("农历月"));
    // Each item's index is its number minus one; monthDay and setMonthDay depend on that order.
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(Lunar::monthName(m));
    m_leap = new QCheckBox(QStringLiteral("闰"), this);
    m_leap->setObjectName(QStringLiteral("lunarLeap"));
    m_leap->setAccessibleName(QStringLiteral("闰月"));
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("lunarDay"));
    m_day->setAccessibleName(QStringLiteral("农历日"));
    for (int d = 1; d <= 30; ++d)
        m_day->addItem(Lunar::dayName(d));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_leap);
    layout->addWidget(m_month);
    layout->addWidget(m_day);
    connect(m_month, &QComboBox::currentIndexChanged, this, &LunarDateBoxes::changed);
    connect(m_leap, &QCheckBox::toggled, this, &LunarDateBoxes::changed);
    connect(m_day, &QComboBox::currentIndexChanged, this, &LunarDateBoxes::changed);
}

Lunar::MonthDay LunarDateBoxes::monthDay() const
{
    // This does not check that the month has a 30th day or that such a leap month exists.
    return Lunar::MonthDay{m_month->currentIndex() + 1, m_leap->isChecked(), m_day->currentIndex() + 1};
}

void LunarDateBoxes::setMonthDay(Lunar::MonthDay md)
{
    // Out-of-range values are clamped rather than rejected: month 13 shows 腊月 (index 11), and day
    // 0 shows 初一. Each box that actually changes emits changed, so one call can emit it up to
    // three times.
    m_month->setCurrentIndex(qBound(1, md.month, 12) - 1);
    m_leap->setChecked(md.leap);
    m_day->setCurrentIndex(qBound(1, md.day, 30) - 1);
}

QString LunarDateBoxes::dateText() const
{
    // Keeps everything after the first two characters of Lunar::textOf's text. It relies on that
    // text starting with a two-character caption.
    return Lunar::textOf(monthDay()).mid(2);
}
