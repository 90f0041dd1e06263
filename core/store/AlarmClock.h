#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/grid/GridModel.h"
#include "core/rules/AlarmRule.h"
#include "core/store/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class SnoozeList;

// The once-a-second alarm: announces the rows whose minute has come, at most
// one message per minute. The program gives it the store's every stored record
// (not the grid a filter or a query narrows). The window's timer calls checkAlarms.
class AlarmClock : public QObject {
    Q_OBJECT
public:
    // Shows a modal information box and returns when the user has closed it.
    using ShowMessage = std::function<void(const QString &title, const QString &text)>;

    AlarmClock(const GridModel &grid, const Clock &clock, ShowMessage showMessage, QObject *parent = nullptr);

    // One tick. Does nothing while paused or while its own message is open
    // (the box runs a nested event loop in which the timer keeps ticking).
    // Minutes that passed without a tick (a suspend, a blocked program, a
    // pause) are announced at the first tick after them, for today's date.
    void checkAlarms();

    // The filters and the ordering pause the alarm while they rebuild the grid
    // (through AlarmPause, which cannot miss an early return).
    void pause() { ++m_pauses; }
    void resume()
    {
        if (m_pauses > 0)
            --m_pauses;
    }
    bool isPaused() const { return m_pauses > 0; }

    // The alarms put off by the user, looked at once a minute: a due one rings
    // again, once, in the same message as the grid's rows of that minute.
    void setSnoozes(SnoozeList *snoozes) { m_snoozes = snoozes; }
    // The records of the message being shown, in its order: valid while the
    // message is open, empty otherwise.
    const QList<ScheduleRecord> &ringingRecords() const { return m_ringing; }

    // "HH:mm" of the moment the last message was closed; "0" before any.
    // The day is kept beside it, so that a daily row alarms again the next day.
    const QString &lastAlarmMinute() const { return m_lastAlarmMinute; }

    // The body entry of one row: a blank line, the date and time, the summary.
    static QString entryText(const QString &dateSpec, const QString &time, const QString &summary);
    // "特别提醒：现在是 14:05:33，设定的Tavrel时间到了！"
    static QString titleText(QTime now);
    static QString minuteMarker(QTime time);

private:
    int firstMinuteToScan(const QDateTime &now) const;
    QString dueEntries(QDate today, int firstMinute, int lastMinute, QList<ScheduleRecord> &records) const;
    // The put-off alarms due now, once a minute; their entries and records are appended.
    void takeSnoozes(const QDateTime &now, QString &text, QList<ScheduleRecord> &records);
    // The keys follow the grid's rows, so the tick never parses a text.
    void followGrid();
    void refreshKeys(int first, int last);
    void rebuildKeys();

    const GridModel &m_grid;
    const Clock &m_clock;
    ShowMessage m_showMessage;
    std::vector<AlarmKey> m_keys; // one per grid row, unless stale
    bool m_keysStale = true;
    QString m_lastAlarmMinute = QStringLiteral("0");
    QDate m_lastAlarmDay;
    QDateTime m_lastTick; // the last tick that looked at the grid; none before the first
    int m_pauses = 0;
    SnoozeList *m_snoozes = nullptr;
    qint64 m_lastSnoozeMinute = -1; // the minute the put-off alarms were last looked at
    QList<ScheduleRecord> m_ringing;
    bool m_messageOpen = false;
};

// Pauses the alarm clock for as long as it lives: a grid command holds one.
class AlarmPause {
public:
    explicit AlarmPause(AlarmClock &clock) : m_clock(clock) { m_clock.pause(); }
    ~AlarmPause() { m_clock.resume(); }
    AlarmPause(const AlarmPause &) = delete;
    AlarmPause &operator=(const AlarmPause &) = delete;

private:
    AlarmClock &m_clock;
};
