#include "core/store/AlarmOutlook.h"

#include "core/rules/AlarmRule.h"

namespace {

// A summary longer than this is cut in the tip, which shows one short line.
constexpr int kSummaryShown = 24;

int minuteOfDay(QTime time)
{
    return time.hour() * 60 + time.minute();
}

// Takes the candidate when it rings earlier than the next one found so far,
// or counts it when it rings at the same minute.
void consider(AlarmOutlook &outlook, int &nextMinute, int minute, const QString &summary)
{
    if (nextMinute >= 0 && minute > nextMinute)
        return;
    if (minute == nextMinute) {
        ++outlook.nextCount;
        return;
    }
    nextMinute = minute;
    outlook.nextSummary = summary;
    outlook.nextCount = 1;
}

} // namespace

AlarmOutlook alarmOutlook(const GridModel &grid, const QList<SnoozeList::Snooze> &snoozes, const QDateTime &now)
{
    AlarmOutlook outlook;
    const QDate today = now.date();
    const int current = minuteOfDay(now.time());
    int nextMinute = -1;
    // Row 0 holds the column titles.
    for (int r = 1; r < grid.rowCount(); ++r) {
        const AlarmKey key = alarmKeyOf(grid.text(r, 0), grid.text(r, 1));
        if (key.minuteOfDay < 0 || !alarmDayMatches(key, today))
            continue;
        ++outlook.dueToday;
        if (key.minuteOfDay > current)
            consider(outlook, nextMinute, key.minuteOfDay, grid.text(r, 2));
    }
    for (const SnoozeList::Snooze &snooze : snoozes) {
        if (snooze.due.date() == today && minuteOfDay(snooze.due.time()) > current)
            consider(outlook, nextMinute, minuteOfDay(snooze.due.time()), snooze.record.summary);
    }
    if (nextMinute >= 0)
        outlook.next = QTime(nextMinute / 60, nextMinute % 60);
    return outlook;
}

QString alarmOutlookText(const AlarmOutlook &outlook)
{
    QString text = QStringLiteral("今天 %1 条提示").arg(outlook.dueToday);
    if (!outlook.next.isValid())
        return outlook.dueToday > 0 ? text + QStringLiteral("；今天的提示都已过") : text;
    QString summary = outlook.nextSummary.simplified();
    if (summary.size() > kSummaryShown)
        summary = summary.left(kSummaryShown - 1) + QStringLiteral("…");
    text += QStringLiteral("；下一个 %1 %2").arg(outlook.next.toString(QStringLiteral("HH:mm")), summary);
    if (outlook.nextCount > 1)
        text += QStringLiteral(" 等 %1 条").arg(outlook.nextCount);
    return text;
}
