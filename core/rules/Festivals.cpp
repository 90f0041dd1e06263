#include "core/rules/Festivals.h"

#include <algorithm>

const QList<Festival> &traditionalFestivals()
{
    // 除夕 is the last day of 腊月, 29 or 30 days long: "腊月三十" falls on it either way.
    // 清明 and 冬至 are solar terms, kept as the day the term begins.
    static const QList<Festival> festivals{
        {QStringLiteral("春节"), QStringLiteral("农历正月初一")},
        {QStringLiteral("元宵"), QStringLiteral("农历正月十五")},
        {QStringLiteral("清明"), QStringLiteral("节气清明")},
        {QStringLiteral("端午"), QStringLiteral("农历五月初五")},
        {QStringLiteral("七夕"), QStringLiteral("农历七月初七")},
        {QStringLiteral("中秋"), QStringLiteral("农历八月十五")},
        {QStringLiteral("重阳"), QStringLiteral("农历九月初九")},
        {QStringLiteral("冬至"), QStringLiteral("节气冬至")},
        {QStringLiteral("腊八"), QStringLiteral("农历腊月初八")},
        {QStringLiteral("小年"), QStringLiteral("农历腊月廿三")},
        {QStringLiteral("除夕"), QStringLiteral("农历腊月三十")},
    };
    return festivals;
}

QList<ScheduleRecord> festivalRecordsToAdd(const QStringList &chosen, const QList<ScheduleRecord> &stored)
{
    QList<ScheduleRecord> records;
    for (const Festival &festival : traditionalFestivals()) {
        if (!chosen.contains(festival.name))
            continue;
        const bool known = std::any_of(stored.begin(), stored.end(), [&](const ScheduleRecord &r) {
            return r.dateSpec == festival.dateSpec && r.summary == festival.name;
        });
        if (!known)
            records.append({festival.dateSpec, QStringLiteral("08:00"), festival.name, ReminderSettings::onTheDay});
    }
    return records;
}
