#pragma once

#include "core/Clock.h"
#include "core/GridModel.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The once-a-second alarm: announces the record grid's rows whose minute has
// come, at most one message per minute. The window's timer calls checkAlarms.
class AlarmClock {
public:
    // Shows a modal information box and returns when the user has closed it.
    using ShowMessage = std::function<void(const QString &title, const QString &text)>;

    AlarmClock(const GridModel &grid, const Clock &clock, ShowMessage showMessage);

    // One tick. Does nothing while paused or while its own message is open
    // (the box runs a nested event loop in which the timer keeps ticking).
    // Minutes that passed without a tick (a suspend, a blocked program, a
    // pause) are announced at the first tick after them, for today's date.
    void checkAlarms();

    // The filters and the ordering pause the alarm while they rebuild the grid.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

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
    QString dueEntries(QDate today, int firstMinute, int lastMinute) const;

    const GridModel &m_grid;
    const Clock &m_clock;
    ShowMessage m_showMessage;
    QString m_lastAlarmMinute = QStringLiteral("0");
    QDate m_lastAlarmDay;
    QDateTime m_lastTick; // the last tick that looked at the grid; none before the first
    bool m_paused = false;
    bool m_messageOpen = false;
};
