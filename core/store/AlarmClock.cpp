#include "core/store/AlarmClock.h"

#include "core/store/SnoozeList.h"

#include <utility>

namespace {

int minuteOfDay(QTime time)
{
    return time.hour() * 60 + time.minute();
}

// Minutes counted along the calendar, so that gaps across midnight are measured too.
qint64 minuteIndex(const QDateTime &moment)
{
    return moment.date().toJulianDay() * 1440 + minuteOfDay(moment.time());
}

// Marks the message as open for as long as the box is shown.
class MessageOpen {
public:
    explicit MessageOpen(bool &open) : m_open(open) { m_open = true; }
    ~MessageOpen() { m_open = false; }
    MessageOpen(const MessageOpen &) = delete;
    MessageOpen &operator=(const MessageOpen &) = delete;

private:
    bool &m_open;
};

} // namespace

AlarmClock::AlarmClock(const GridModel &grid, const Clock &clock, ShowMessage showMessage, QObject *parent)
    : QObject(parent), m_grid(grid), m_clock(clock), m_showMessage(std::move(showMessage))
{
    followGrid();
}

void AlarmClock::followGrid()
{
    // A grid filled or rearranged whole is read again at the next tick, not
    // during the command that changed it.
    connect(&m_grid, &QAbstractItemModel::modelReset, this, [this] { m_keysStale = true; });
    connect(&m_grid, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_keysStale)
            return;
        m_keys.insert(m_keys.begin() + first, size_t(last - first + 1), AlarmKey{});
        refreshKeys(first, last);
    });
    connect(&m_grid, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (!m_keysStale)
            m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
    });
    connect(&m_grid, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Only the date and the time name the minute.
                if (!m_keysStale && topLeft.column() <= 1)
                    refreshKeys(topLeft.row(), bottomRight.row());
            });
}

void AlarmClock::rebuildKeys()
{
    m_keys.assign(size_t(m_grid.rowCount()), AlarmKey{});
    refreshKeys(0, m_grid.rowCount() - 1);
    m_keysStale = false;
}

void AlarmClock::refreshKeys(int first, int last)
{
    for (int r = first; r <= last; ++r)
        m_keys[size_t(r)] = alarmKeyOf(m_grid.text(r, 0), m_grid.text(r, 1));
}

QString AlarmClock::entryText(const QString &dateSpec, const QString &time, const QString &summary)
{
    return QStringLiteral("\r\n\r\n") + dateSpec + QStringLiteral(" 时间 ") + time + QStringLiteral("\r\nTavrel：") +
           summary;
}

QString AlarmClock::titleText(QTime now)
{
    return QStringLiteral("特别提醒：现在是 ") + now.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("，设定的Tavrel时间到了！");
}

QString AlarmClock::minuteMarker(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

int AlarmClock::firstMinuteToScan(const QDateTime &now) const
{
    const int current = minuteOfDay(now.time());
    // One minute after the last tick's is the ordinary step; a backward change
    // of the clock announces nothing extra.
    if (!m_lastTick.isValid() || minuteIndex(now) - minuteIndex(m_lastTick) <= 1)
        return current;
    // Minutes skipped within today; after a change of day, from midnight.
    return m_lastTick.date() == now.date() ? minuteOfDay(m_lastTick.time()) + 1 : 0;
}

QString AlarmClock::dueEntries(QDate today, int firstMinute, int lastMinute, QList<ScheduleRecord> &records) const
{
    QString text;
    const int rows = m_grid.rowCount();
    for (int r = 1; r < rows; ++r) {
        const AlarmKey &key = m_keys[size_t(r)];
        // The minute test is a compare of two numbers; the day test follows for the few that pass.
        if (key.minuteOfDay < firstMinute || key.minuteOfDay > lastMinute || !alarmDayMatches(key, today))
            continue;
        text += entryText(m_grid.text(r, 0), m_grid.text(r, 1), m_grid.text(r, 2));
        records.append({m_grid.text(r, 0), m_grid.text(r, 1), m_grid.text(r, 2), m_grid.text(r, 3)});
    }
    return text;
}

void AlarmClock::takeSnoozes(const QDateTime &now, QString &text, QList<ScheduleRecord> &records)
{
    // The ordinary tick costs one test; the list itself is read once a minute.
    if (!m_snoozes || m_snoozes->isEmpty() || minuteIndex(now) == m_lastSnoozeMinute)
        return;
    m_lastSnoozeMinute = minuteIndex(now);
    for (const SnoozeList::Snooze &snooze : m_snoozes->takeDue(now)) {
        text += entryText(snooze.record.dateSpec, snooze.record.time, snooze.record.summary);
        records.append(snooze.record);
    }
}

void AlarmClock::checkAlarms()
{
    if (isPaused() || m_messageOpen)
        return;
    if (m_keysStale)
        rebuildKeys();
    const QDateTime now = m_clock.now();
    const int firstMinute = firstMinuteToScan(now);
    m_lastTick = now;

    QList<ScheduleRecord> records;
    QString text = dueEntries(now.date(), firstMinute, minuteOfDay(now.time()), records);
    if (now.date() == m_lastAlarmDay && minuteMarker(now.time()) == m_lastAlarmMinute) {
        text.clear();
        records.clear();
    }
    takeSnoozes(now, text, records);
    if (text.isEmpty())
        return;
    {
        const MessageOpen open(m_messageOpen);
        m_ringing = std::move(records);
        m_showMessage(titleText(now.time()), text);
        m_ringing.clear();
    }
    // The marker is the minute in which the box was closed.
    const QDateTime closed = m_clock.now();
    m_lastAlarmMinute = minuteMarker(closed.time());
    m_lastAlarmDay = closed.date();
}
