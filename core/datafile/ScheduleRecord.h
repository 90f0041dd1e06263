#pragma once

#include <QString>

// One work item: four texts, in the order of the file line and of the grid columns.
struct ScheduleRecord {
    QString dateSpec;
    QString time;
    QString summary;
    QString reminderSetting;

    friend bool operator==(const ScheduleRecord &, const ScheduleRecord &) = default;
};
// Four QStrings move by plain copy: lists of records grow without per-element moves.
Q_DECLARE_TYPEINFO(ScheduleRecord, Q_RELOCATABLE_TYPE);

namespace ReminderSettings {
inline const QString onTheDay = QStringLiteral("指定那天");
inline const QString oneDayEarly = QStringLiteral("提早一天");
inline const QString twoDaysEarly = QStringLiteral("提早两天");
inline const QString threeDaysEarly = QStringLiteral("提早三天");
inline const QString workDone = QStringLiteral("工作完成");
} // namespace ReminderSettings
