/*
 * Tests AlarmClock against a FixedClock. Each test fills a GridModel with date, time, summary and
 * setting rows, sets the clock and calls checkAlarms through tickAt, then inspects the boxes that
 * the show callback recorded. The tests fix the following rules: one box per minute, which joins
 * all due rows in grid order; lastAlarmMinute follows what has rung; minutes skipped by a forward
 * jump or a pause are caught up, but nothing extra comes after the clock is put back; the header
 * row, rows of other days and one-day-early rows stay silent; rows added, refilled or retexted
 * after the first tick ring at their own minute.
 */
#include "core/datafile/ScheduleRecord.h"
#include "core/store/AlarmClock.h"

#include "FixedClock.h"

#include <QTest>

namespace {

// 2025-05-16 is a Friday, so 每周5, 05-16 and 每月16日 all match it.
const QDate kFriday(2025, 5, 16);

struct Shown {
    QString title;
    QString text;
};

// Column order is date, time, summary, setting; the setting defaults to the on-the-day one.
void addRow(GridModel &grid, const QString &date, const QString &time, const QString &summary,
            const QString &setting = ReminderSettings::onTheDay)
{
    GridModel::Row row;
    row.texts = {date, time, summary, setting};
    grid.appendRow(row);
}

// Two CRLFs open each entry, so the expected text of a box is its entries joined in grid order.
QString entry(const QString &date, const QString &time, const QString &summary)
{
    return QStringLiteral("\r\n\r\n") + date + QStringLiteral(" 时间 ") + time + QStringLiteral("\r\nTavrel：") +
           summary;
}

// A grid, a clock and an alarm whose boxes are recorded; onShow runs while a box is open.
struct Bench {
    GridModel grid;
    FixedClock clock{QDateTime(kFriday, QTime(9, 0))};
    QList<Shown> shown;
    std::function<void()> onShow;
    // Declared after grid, clock, shown and onShow, so those are built before the alarm that
    // refers to them. The callback records each box, then runs onShow as if the box's event loop
    // were still open.
    AlarmClock alarm{grid, clock, [this](const QString &title, const QString &text) {
                         shown.append({title, text});
                         if (onShow)
                             onShow();
                     }};

    // One call stands for one timer tick at that moment.
    void tickAt(QTime time, QDate day = kFriday)
    {
        clock.set(day, time);
        alarm.checkAlarms();
    }
};

} // namespace

class TestAlarmClock : public QObject {
    Q_OBJECT
private slots:
    void oncePerMinute();
    void rowsOfOneMinuteInOneMessage();
    void markedRowsAlarmAndLeadDaysDoNot();
    void closedInALaterMinute();
    void noSecondMessageWhileOpen();
    void missedMinutesAfterAJump();
    void missedMinutesAcrossMidnight();
    void backwardChangeAnnouncesNothingExtra();
    void pausedTicksDoNothing();
    void headerRowNeverAlarms();
    void rowAddedAfterTheFirstTickRingsAtItsMinute_data();
    void rowAddedAfterTheFirstTickRingsAtItsMinute();
    void replacedRowAlarmsAtItsNewMinute();
};

void TestAlarmClock::oncePerMinute()
{
    Bench b;
    addRow(b.grid, "每天", "09:00", "晨会");
    // Before anything rings, lastAlarmMinute is "0"; afterwards it holds "HH:MM".
    QCOMPARE(b.alarm.lastAlarmMinute(), QStringLiteral("0"));
    // Sixty ticks within 09:00 still give just one box.
    for (int second = 0; second < 60; ++second)
        b.tickAt(QTime(9, 0, second));
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.alarm.lastAlarmMinute(), QStringLiteral("09:00"));
    b.tickAt(QTime(9, 1));
    QCOMPARE(b.shown.size(), 1);
    // The same row again the next day.
    b.tickAt(QTime(8, 59, 59), kFriday.addDays(1));
    // From 08:59:59 to 09:00 on Saturday the daily row rings again.
    b.tickAt(QTime(9, 0, 0), kFriday.addDays(1));
    QCOMPARE(b.shown.size(), 2);
}

void TestAlarmClock::rowsOfOneMinuteInOneMessage()
{
    Bench b;
    addRow(b.grid, "每周5", "14:05", "周报");
    addRow(b.grid, "每天", "14:06", "不到时间");
    addRow(b.grid, "05-16", "14:05", "交材料, 两份");
    addRow(b.grid, "每周4", "14:05", "不是今天");
    addRow(b.grid, "每月16日", "14:05", "月结");
    // At 14:05:33 the three Friday rows at 14:05 share one box, while the 14:06 and Thursday rows
    // stay out; the title shows the seconds.
    b.tickAt(QTime(14, 5, 33));
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.shown[0].title, QStringLiteral("特别提醒：现在是 14:05:33，设定的Tavrel时间到了！"));
    QCOMPARE(b.shown[0].text, entry("每周5", "14:05", "周报") + entry("05-16", "14:05", "交材料, 两份") +
                                  entry("每月16日", "14:05", "月结"));
}

void TestAlarmClock::markedRowsAlarmAndLeadDaysDoNot()
{
    Bench b;
    addRow(b.grid, "每天", "10:00", "已完成", ReminderSettings::workDone);
    addRow(b.grid, "每天", "10:00", "自定义", "延期");
    addRow(b.grid, "05-17", "10:00", "提早", ReminderSettings::oneDayEarly);
    b.tickAt(QTime(10, 0));
    // Done and custom settings still ring; the one-day-early row for 05-17 does not ring on 05-16.
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.shown[0].text, entry("每天", "10:00", "已完成") + entry("每天", "10:00", "自定义"));
}

void TestAlarmClock::closedInALaterMinute()
{
    Bench b;
    addRow(b.grid, "每天", "14:05", "甲");
    addRow(b.grid, "每天", "14:06", "乙");
    // Box opened at 14:05:10 plus 70 s means it closes at 14:06:20, so lastAlarmMinute becomes
    // 14:06 and 乙's minute counts as already passed.
    b.onShow = [&] { b.clock.advance(70); }; // closed at 14:06:20
    b.tickAt(QTime(14, 5, 10));
    QCOMPARE(b.alarm.lastAlarmMinute(), QStringLiteral("14:06"));
    // The row of the minute in which the box was closed raises nothing.
    for (int second = 21; second < 60; ++second)
        b.tickAt(QTime(14, 6, second));
    b.tickAt(QTime(14, 7));
    // Ticks through the rest of 14:06 and at 14:07 add no box.
    QCOMPARE(b.shown.size(), 1);
}

void TestAlarmClock::noSecondMessageWhileOpen()
{
    Bench b;
    addRow(b.grid, "每天", "09:00", "甲");
    addRow(b.grid, "每天", "09:01", "乙");
    // The box's own event loop lets the timer tick: in its minute and in the next.
    b.onShow = [&] {
        // Ticks at 09:00:01 and 09:01:05 come while the box is open; neither opens a second box,
        // and 乙's minute 09:01 is taken as handled.
        b.clock.advance(1);
        b.alarm.checkAlarms();
        b.clock.set(kFriday, QTime(9, 1, 5));
        b.alarm.checkAlarms();
    };
    b.tickAt(QTime(9, 0));
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.alarm.lastAlarmMinute(), QStringLiteral("09:01"));
}

void TestAlarmClock::missedMinutesAfterAJump()
{
    Bench b;
    addRow(b.grid, "每天", "09:05", "丙");
    addRow(b.grid, "每天", "09:01", "甲");
    addRow(b.grid, "每周3", "09:02", "不是今天");
    addRow(b.grid, "每天", "09:03", "乙");
    addRow(b.grid, "每天", "09:00", "已报过");
    addRow(b.grid, "每天", "09:06", "未到");
    // The first tick, at 09:00:30, rings only 已报过.
    b.tickAt(QTime(9, 0, 30));
    QCOMPARE(b.shown.size(), 1);
    b.onShow = nullptr;
    // Jumping to 09:05:10 scans the skipped minutes: 09:01, 09:03 and 09:05 join one box in grid
    // order, not time order; the Wednesday row and 09:06 stay out.
    b.tickAt(QTime(9, 5, 10)); // the program was asleep from 09:00:30
    QCOMPARE(b.shown.size(), 2);
    QCOMPARE(b.shown[1].text,
             entry("每天", "09:05", "丙") + entry("每天", "09:01", "甲") + entry("每天", "09:03", "乙"));
    QCOMPARE(b.shown[1].title, QStringLiteral("特别提醒：现在是 09:05:10，设定的Tavrel时间到了！"));

    // Ticks a minute apart skip nothing: no catching up.
    b.tickAt(QTime(9, 6, 59));
    QCOMPARE(b.shown.size(), 3);
    QCOMPARE(b.shown[2].text, entry("每天", "09:06", "未到"));
}

void TestAlarmClock::missedMinutesAcrossMidnight()
{
    Bench b;
    addRow(b.grid, "每天", "23:59", "昨天的");
    addRow(b.grid, "05-16", "00:01", "今天的");
    addRow(b.grid, "每天", "00:03", "还没到");
    b.tickAt(QTime(23, 58), kFriday.addDays(-1));
    // After Thursday 23:58 comes Friday 00:02: Thursday's skipped 23:59 is not announced, Friday's
    // 00:01 is, and 00:03 is still ahead.
    b.tickAt(QTime(0, 2), kFriday);
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.shown[0].text, entry("05-16", "00:01", "今天的"));
}

void TestAlarmClock::backwardChangeAnnouncesNothingExtra()
{
    Bench b;
    addRow(b.grid, "每天", "09:30", "之间的");
    addRow(b.grid, "每天", "09:00", "当前的");
    // The first tick at 10:00 catches nothing up, since nothing has rung yet.
    b.tickAt(QTime(10, 0));
    // Going back to 09:00:30 rings only the current minute's row; 09:30 lies ahead, and 09:01 adds
    // nothing.
    b.tickAt(QTime(9, 0, 30)); // the clock was put back an hour
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.shown[0].text, entry("每天", "09:00", "当前的"));
    b.tickAt(QTime(9, 1));
    QCOMPARE(b.shown.size(), 1);
}

void TestAlarmClock::pausedTicksDoNothing()
{
    Bench b;
    addRow(b.grid, "每天", "09:00", "甲");
    addRow(b.grid, "每天", "09:02", "乙");
    // While paused, checkAlarms shows nothing and leaves lastAlarmMinute at "0".
    b.alarm.pause();
    QVERIFY(b.alarm.isPaused());
    b.tickAt(QTime(9, 0, 1));
    QVERIFY(b.shown.isEmpty());
    QCOMPARE(b.alarm.lastAlarmMinute(), QStringLiteral("0"));
    b.alarm.resume();
    b.tickAt(QTime(9, 0, 2));
    QCOMPARE(b.shown.size(), 1);

    // Minutes that passed while paused are announced after it.
    b.alarm.pause();
    for (int second = 0; second < 60; ++second)
        b.tickAt(QTime(9, 2, second));
    QCOMPARE(b.shown.size(), 1);
    b.alarm.resume();
    // After resuming at 09:03:10, the 09:02 row skipped during the pause is announced.
    b.tickAt(QTime(9, 3, 10));
    QCOMPARE(b.shown.size(), 2);
    QCOMPARE(b.shown[1].text, entry("每天", "09:02", "乙"));
}

void TestAlarmClock::headerRowNeverAlarms()
{
    Bench b;
    b.tickAt(QTime(9, 0)); // only the header row
    // Row 0 is the header; even with a daily 09:01 time it never rings.
    b.grid.setText(0, 0, "每天");
    b.grid.setText(0, 1, "09:01");
    b.grid.setText(0, 2, "标题");
    b.tickAt(QTime(9, 1));
    QVERIFY(b.shown.isEmpty());
}

// A record saved while the clock already runs (保存 appends a row, a query
// refills the grid) rings at its minute like the rows that were there first.
void TestAlarmClock::rowAddedAfterTheFirstTickRingsAtItsMinute_data()
{
    QTest::addColumn<bool>("rowsBefore");
    QTest::addColumn<bool>("refilled"); // added by a refill of the whole grid rather than an append
    QTest::newRow("appended to an empty grid") << false << false;
    QTest::newRow("appended after other rows") << true << false;
    QTest::newRow("grid refilled") << true << true;
}

void TestAlarmClock::rowAddedAfterTheFirstTickRingsAtItsMinute()
{
    QFETCH(bool, rowsBefore);
    QFETCH(bool, refilled);
    Bench b;
    if (rowsBefore)
        addRow(b.grid, "每天", "09:00", "晨会");
    // Two ticks in 09:00 let the alarm build its state before the new row arrives.
    b.tickAt(QTime(9, 0, 0));
    b.tickAt(QTime(9, 0, 1));
    QCOMPARE(b.shown.size(), rowsBefore ? 1 : 0);
    if (refilled) {
        GridModel::Row morning;
        morning.texts = {"每天", "09:00", "晨会", ReminderSettings::onTheDay};
        GridModel::Row report;
        report.texts = {"每天", "09:05", "写日报", ReminderSettings::onTheDay};
        // Row 0 is kept and the 09:00 row comes back unchanged, so it does not ring a second time.
        QList<GridModel::Row> rows{b.grid.row(0), morning, report};
        b.grid.replaceRows(rows);
    } else {
        addRow(b.grid, "每天", "09:05", "写日报");
    }
    // 09:04:59 is still quiet; the added 09:05 row rings at 09:05:00.
    b.tickAt(QTime(9, 4, 59));
    QCOMPARE(b.shown.size(), rowsBefore ? 1 : 0);
    b.tickAt(QTime(9, 5, 0));
    QCOMPARE(b.shown.size(), rowsBefore ? 2 : 1);
    QCOMPARE(b.shown.last().text, entry("每天", "09:05", "写日报"));
}

// A row given new texts in one change after the keys were built: the alarm
// follows it to the later minute and no longer rings at the old one.
void TestAlarmClock::replacedRowAlarmsAtItsNewMinute()
{
    Bench b;
    addRow(b.grid, "每天", "09:10", "晨会");
    addRow(b.grid, "每天", "09:30", "别的事");
    // The first tick builds the alarm's view of the rows before row 1 moves from 09:10 to 05-16
    // 09:20.
    b.tickAt(QTime(9, 0));
    b.grid.setTexts(1, {QStringLiteral("05-16"), QStringLiteral("09:20"), QStringLiteral("改期的晨会"),
                        ReminderSettings::onTheDay});
    // The old minute 09:10 stays silent.
    b.tickAt(QTime(9, 10));
    QVERIFY(b.shown.isEmpty());
    b.tickAt(QTime(9, 20));
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.shown[0].text, entry("05-16", "09:20", "改期的晨会"));
}

QTEST_GUILESS_MAIN(TestAlarmClock)
#include "test_alarm_clock.moc"
