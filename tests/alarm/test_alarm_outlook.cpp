// The tray tip's outlook: today's alarms among the grid's rows and the next one
// after now, a put-off alarm included, as one short line.
#include "core/store/AlarmOutlook.h"

#include <QTest>

namespace {

// A Friday, so 每周5 and 05-16 rows count as today.
const QDate kFriday(2025, 5, 16);

void fill(GridModel &grid, const QList<QStringList> &rows)
{
    // fill writes the header row first, so data rows start at 1; each data row gets the 指定那天
    // setting.
    GridModel::Row header;
    header.texts = {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("T a v r e l"),
                    QStringLiteral("提示设定")};
    grid.appendRow(header);
    for (const QStringList &texts : rows) {
        GridModel::Row row;
        row.texts = {texts[0], texts[1], texts[2], QStringLiteral("指定那天")};
        grid.appendRow(row);
    }
}

} // namespace

class TestAlarmOutlook : public QObject {
    Q_OBJECT
private slots:
    void outlookText_data();
    void outlookText();
};

void TestAlarmOutlook::outlookText_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QTime>("snoozeDue"); // invalid: none
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("text");
    // Today's count is 3 (每天 08:00, 05-16 16:30, 每周5 16:30); the 05-17 row and the one whose time
    // is "bad" do not count.
    const QList<QStringList> day{{"每天", "08:00", "晨练"},
                                 {"05-16", "16:30", "缴纳房租"},
                                 {"05-17", "09:00", "明天的事"},
                                 {"每周5", "16:30", "周会"},
                                 {"每月16日", "bad", "没有时间"}};
    QTest::newRow("none") << QList<QStringList>{} << QTime() << QTime(9, 0) << "今天 0 条提示";
    // At 09:00 the next minute is 16:30, held by two rows, and the first one in grid order is the
    // row named.
    QTest::newRow("the next, two at its minute")
        << day << QTime() << QTime(9, 0) << "今天 3 条提示；下一个 16:30 缴纳房租 等 2 条";
    // Ten seconds into 16:30, that minute counts as passed, so nothing is left today.
    QTest::newRow("the minute now has rung")
        << day << QTime() << QTime(16, 30, 10) << "今天 3 条提示；今天的提示都已过";
    // The put-off alarm at 09:05 comes before 16:30 and is named, while the count stays 3.
    QTest::newRow("a put-off alarm first") << day << QTime(9, 5) << QTime(9, 0) << "今天 3 条提示；下一个 09:05 午饭";
    // A 40-character summary is cut to 23 characters plus an ellipsis.
    QTest::newRow("a long summary is cut")
        << QList<QStringList>{{"每天", "23:59", QString(40, QChar(u'长'))}} << QTime() << QTime(9, 0)
        << QStringLiteral("今天 1 条提示；下一个 23:59 ") + QString(23, QChar(u'长')) + QStringLiteral("…");
}

void TestAlarmOutlook::outlookText()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QTime, snoozeDue);
    QFETCH(QTime, now);
    QFETCH(QString, text);
    QList<SnoozeList::Snooze> snoozes;
    if (snoozeDue.isValid()) {
        const ScheduleRecord lunch{QStringLiteral("每天"), QStringLiteral("12:00"), QStringLiteral("午饭"),
                                   QStringLiteral("指定那天")};
        // This put-off alarm falls due today at snoozeDue.
        snoozes.append({lunch, QDateTime(kFriday, snoozeDue)});
        // One due tomorrow does not count today.
        snoozes.append({lunch, QDateTime(kFriday.addDays(1), QTime(0, 1))});
    }
    GridModel grid;
    fill(grid, rows);
    QCOMPARE(alarmOutlookText(alarmOutlook(grid, snoozes, QDateTime(kFriday, now))), text);
}

QTEST_MAIN(TestAlarmOutlook)
#include "test_alarm_outlook.moc"
