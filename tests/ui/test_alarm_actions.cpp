// The alarm's notification buttons: put off for 5 or 15 minutes, and marking
// the item done, answered through the notifier double while the box is open.
#include "FakeNotifier.h"
#include "RecordCommandsFixture.h"
#include "core/store/SnoozeList.h"
#include "ui/common/ChangeReport.h"
#include "ui/main/TrayIcon.h"

#include <QSystemTrayIcon>

namespace {

const QString kMeetingEntry = AlarmClock::entryText("05-16", "09:00", "今天的例会");

// The program over the sample with a notifier double; today's 09:00 item is row 2.
struct AlarmFixture : RecordCommandsFixture {
    FakeNotifier notifier;
    // The program goes before the notifier it was given.
    ~AlarmFixture() { running.reset(); }

    Services withNotifier()
    {
        Services s = services();
        s.notifier = &notifier;
        return s;
    }
    void start(const QByteArray &bytes, const QString &period = QStringLiteral("全部"))
    {
        if (!writeBytes(dataPath(), bytes))
            qFatal("cannot write the data file");
        open(withNotifier());
        query(period);
    }
    void tickAt(QTime time)
    {
        clock.set(QDate(2025, 5, 16), time);
        program().checkAlarms();
    }
    // The labels of the latest notification's buttons.
    QStringList labels() const
    {
        QStringList out;
        for (const Notifier::Action &action : notifier.actionsSent.last())
            out << action.label;
        return out;
    }
    // Chooses the button with this label on the latest notification while its box is open.
    void chooseWhileOpen(const QString &label)
    {
        dialogs.onMessage = [this, label] {
            if (!dialogs.onTopOpen)
                return;
            // Taken out of the hook first: the hook is gone once it is cleared.
            AlarmFixture *self = this;
            const QString chosen = label;
            self->dialogs.onMessage = nullptr;
            for (const Notifier::Action &action : self->notifier.actionsSent.last()) {
                if (action.label == chosen)
                    self->notifier.invoke(action.key);
            }
        };
    }
};

} // namespace

class AlarmActionsTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsOffered_data();
    void buttonsOffered();
    void snoozedAlarmRingsAgainOnce_data();
    void snoozedAlarmRingsAgainOnce();
    void snoozeSurvivesARestart();
    void markDoneWhateverTheGridShows_data();
    void markDoneWhateverTheGridShows();
    void markedRecordGoneIsTold();
    void firstOfEqualRecordsIsMarked();
    void buttonOfAnUnknownAlarmDoesNothing();
    void boxButtonsPutOff_data();
    void boxButtonsPutOff();
    void trayTipTellsTodayAndNext();
};

void AlarmActionsTest::buttonsOffered_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("markOffered");
    const auto file = [](QList<ScheduleRecord> records) { return RecordCommandsFixture::bytesOf(records); };
    QTest::newRow("today's fixed date") << file({{"05-16", "09:00", "今天的例会", "提早一天"}}) << true;
    QTest::newRow("every day") << file({{"每天", "09:00", "晨练", "指定那天"}}) << false;
    QTest::newRow("weekly") << file({{"每周5", "09:00", "周会", "指定那天"}}) << false;
    QTest::newRow("already marked") << file({{"05-16", "09:00", "今天的例会", "工作完成"}}) << false;
    QTest::newRow("two items in the minute")
        << file({{"05-16", "09:00", "今天的例会", "提早一天"}, {"05-16", "09:00", "另一件事", "指定那天"}}) << false;
}

void AlarmActionsTest::buttonsOffered()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, markOffered);
    AlarmFixture f;
    f.start(file);
    f.tickAt(QTime(9, 0));
    QCOMPARE(f.notifier.sent.size(), 1);
    QCOMPARE(f.dialogs.onTopShown, 1);
    QStringList expected{QStringLiteral("5分钟后再提醒"), QStringLiteral("15分钟后再提醒")};
    if (markOffered)
        expected << QStringLiteral("标记完成");
    QCOMPARE(f.labels(), expected);
    // The keys are this program's own and differ between the buttons.
    const QList<Notifier::Action> &actions = f.notifier.actionsSent.last();
    for (qsizetype i = 1; i < actions.size(); ++i)
        QVERIFY(actions[i].key != actions[i - 1].key);
}

void AlarmActionsTest::snoozedAlarmRingsAgainOnce_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("minutes");
    QTest::newRow("5 minutes") << "5分钟后再提醒" << 5;
    QTest::newRow("15 minutes") << "15分钟后再提醒" << 15;
}

// The box is closed by the button; the same texts ring again, box and
// notification, at the minute chosen, once; the file is left unchanged.
void AlarmActionsTest::snoozedAlarmRingsAgainOnce()
{
    QFETCH(QString, label);
    QFETCH(int, minutes);
    AlarmFixture f;
    f.start(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()));
    const QByteArray before = f.fileBytes();
    f.chooseWhileOpen(label);
    f.tickAt(QTime(9, 0, 12));
    QCOMPARE(f.dialogs.onTopClosed, 1);
    QCOMPARE(f.program().snoozes().snoozes().size(), 1);
    for (int m = 1; m < minutes; ++m)
        f.tickAt(QTime(9, m, 30));
    QCOMPARE(f.dialogs.onTopShown, 1);
    const QTime again(9, minutes, 0);
    f.tickAt(again);
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(f.dialogs.messages.last().title, AlarmClock::titleText(again));
    QCOMPARE(f.dialogs.messages.last().text, kMeetingEntry);
    QCOMPARE(f.notifier.sent.last(), std::make_pair(AlarmClock::titleText(again), kMeetingEntry));
    for (int m = minutes + 1; m <= 40; ++m)
        f.tickAt(QTime(9, m));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(f.fileBytes(), before);
    QVERIFY(f.program().snoozes().isEmpty());
}

// Put off, then the program ends: the next start rings at the minute.
void AlarmActionsTest::snoozeSurvivesARestart()
{
    AlarmFixture f;
    f.start(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()));
    f.chooseWhileOpen(QStringLiteral("15分钟后再提醒"));
    f.tickAt(QTime(9, 0));
    QVERIFY(QFile::exists(f.path(kSnoozeFileName)));
    f.running.reset();

    f.clock.set(QDate(2025, 5, 16), QTime(9, 10));
    f.open(f.withNotifier());
    f.tickAt(QTime(9, 10));
    QCOMPARE(f.dialogs.onTopShown, 1);
    f.tickAt(QTime(9, 15));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(f.dialogs.messages.last().text, kMeetingEntry);
    f.running.reset();
    f.open(f.withNotifier());
    f.tickAt(QTime(9, 16));
    QCOMPARE(f.dialogs.onTopShown, 2);
}

void AlarmActionsTest::markDoneWhateverTheGridShows_data()
{
    QTest::addColumn<QString>("period");
    QTest::newRow("every record") << "全部";
    QTest::newRow("a query") << "当天";
}

// The record with the alarm's texts is marked in the file; a grid of every
// record shows it, any other grid is left as it is.
void AlarmActionsTest::markDoneWhateverTheGridShows()
{
    QFETCH(QString, period);
    AlarmFixture f;
    QList<ScheduleRecord> records = RecordCommandsFixture::sampleRecords();
    f.start(RecordCommandsFixture::bytesOf(records), period);
    const QList<ScheduleRecord> shown = f.program().store().recordGrid().records();
    f.chooseWhileOpen(QStringLiteral("标记完成"));
    f.tickAt(QTime(9, 0));
    QCOMPARE(f.dialogs.onTopClosed, 1);
    QCOMPARE(f.dialogs.messages.size(), 1); // the alarm's box only
    records[1].reminderSetting = QStringLiteral("工作完成");
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(records));
    if (period == QStringLiteral("全部")) {
        QCOMPARE(f.program().store().recordGrid().records(), records);
        // The store still knows the file: marking from the menu is accepted.
        QVERIFY(f.program().store().mark(1, QStringLiteral("已交")).ok());
    } else {
        QCOMPARE(f.program().store().recordGrid().records(), shown);
    }
    QVERIFY(f.program().snoozes().isEmpty());
}

void AlarmActionsTest::markedRecordGoneIsTold()
{
    AlarmFixture f;
    f.start(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()));
    QList<ScheduleRecord> others = RecordCommandsFixture::sampleRecords();
    others.removeAt(1);
    AlarmFixture *fixture = &f;
    const QByteArray changed = RecordCommandsFixture::bytesOf(others);
    f.dialogs.onMessage = [fixture, changed] {
        if (!fixture->dialogs.onTopOpen)
            return;
        AlarmFixture *self = fixture;
        const QByteArray bytes = changed;
        self->dialogs.onMessage = nullptr;
        // Another program took the item away while the box was open.
        if (!RecordCommandsFixture::writeBytes(self->dataPath(), bytes))
            qFatal("cannot write the data file");
        self->notifier.invoke(self->notifier.actionsSent.last().last().key);
    };
    f.tickAt(QTime(9, 0));
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].text,
             changeRefusedNotice(ScheduleStore::Refusal::RecordGone, QStringLiteral("标记")).text);
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(others));
}

// The store's part alone: of two records with the same four texts the first is
// marked, while the grid shows a query; a damaged file is not rewritten.
void AlarmActionsTest::firstOfEqualRecordsIsMarked()
{
    AlarmFixture f;
    QList<ScheduleRecord> records = RecordCommandsFixture::sampleRecords();
    records.append(records[0]);
    f.start(RecordCommandsFixture::bytesOf(records), QStringLiteral("本月"));
    QVERIFY(f.program().store().markStoredRecord(records[0], QStringLiteral("工作完成")).ok());
    records[0].reminderSetting = QStringLiteral("工作完成");
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(records));

    const QByteArray damaged = f.fileBytes() + "\"05-01\",\"08:00\",\"no closing quote\r\n";
    QVERIFY(RecordCommandsFixture::writeBytes(f.dataPath(), damaged));
    QCOMPARE(f.program().store().markStoredRecord(records[1], QStringLiteral("工作完成")).refusal,
             ScheduleStore::Refusal::NotReadWhole);
    QCOMPARE(f.fileBytes(), damaged);
}

// Keys that name no alarm of this run, or a button chosen twice, change nothing.
void AlarmActionsTest::buttonOfAnUnknownAlarmDoesNothing()
{
    AlarmFixture f;
    f.start(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()));
    const QByteArray before = f.fileBytes();
    f.tickAt(QTime(9, 0));
    const QString key = f.notifier.actionsSent.last().first().key;
    for (const QString &stray :
         {QStringLiteral("snooze5:99"), QStringLiteral("done"), QStringLiteral("x:1"), QStringLiteral("snooze7:1")})
        f.program().takeAlarmAction(stray);
    QVERIFY(f.program().snoozes().isEmpty());
    f.program().takeAlarmAction(key);
    f.program().takeAlarmAction(key);
    QCOMPARE(f.program().snoozes().snoozes().size(), 1);
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void AlarmActionsTest::boxButtonsPutOff_data()
{
    QTest::addColumn<int>("answer"); // the box's button: 0 确定, then the delays
    QTest::addColumn<int>("minutes");
    QTest::newRow("确定") << 0 << 0;
    QTest::newRow("5分钟后再提醒") << 1 << 5;
    QTest::newRow("15分钟后再提醒") << 2 << 15;
}

// The box's own buttons, without any notification service: a delay is kept in
// the one snooze list (so across a restart) and rings again at its minute, once;
// 确定 puts nothing off. The notification's buttons no longer answer that alarm.
void AlarmActionsTest::boxButtonsPutOff()
{
    QFETCH(int, answer);
    QFETCH(int, minutes);
    AlarmFixture f;
    if (!RecordCommandsFixture::writeBytes(f.dataPath(),
                                           RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords())))
        qFatal("cannot write the data file");
    f.open(); // no notifier at all
    f.query(QStringLiteral("全部"));
    f.dialogs.onTopAnswers.enqueue(answer);
    f.tickAt(QTime(9, 0, 20));
    QCOMPARE(f.dialogs.onTopShown, 1);
    QCOMPARE(f.dialogs.onTopButtons, (QStringList{QStringLiteral("5分钟后再提醒"), QStringLiteral("15分钟后再提醒")}));
    if (minutes == 0) {
        QVERIFY(f.program().snoozes().isEmpty());
        QVERIFY(!QFile::exists(f.path(kSnoozeFileName)));
        for (int m = 1; m <= 20; ++m)
            f.tickAt(QTime(9, m));
        QCOMPARE(f.dialogs.onTopShown, 1);
        return;
    }
    QCOMPARE(f.program().snoozes().snoozes().size(), 1);
    QCOMPARE(f.program().snoozes().snoozes().first().due, QDateTime(QDate(2025, 5, 16), QTime(9, minutes)));
    // Kept in the file: a program started now would ring it too.
    SnoozeList reread(f.path(kSnoozeFileName));
    reread.load();
    QCOMPARE(reread.snoozes(), f.program().snoozes().snoozes());
    // The alarm's notification button, if one were chosen now, puts off nothing more.
    f.program().takeAlarmAction(QStringLiteral("snooze5:1"));
    QCOMPARE(f.program().snoozes().snoozes().size(), 1);

    for (int m = 1; m < minutes; ++m)
        f.tickAt(QTime(9, m, 30));
    QCOMPARE(f.dialogs.onTopShown, 1);
    f.tickAt(QTime(9, minutes));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(f.dialogs.messages.last().title, AlarmClock::titleText(QTime(9, minutes)));
    QCOMPARE(f.dialogs.messages.last().text, kMeetingEntry);
    for (int m = minutes + 1; m <= 40; ++m)
        f.tickAt(QTime(9, m));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QVERIFY(f.program().snoozes().isEmpty());
}

// The tray's tip: today's alarms among the grid's rows and the next one to
// ring, a put-off alarm included, worked out again at each new minute and
// after a change of the grid.
void AlarmActionsTest::trayTipTellsTodayAndNext()
{
    AlarmFixture f;
    QList<ScheduleRecord> records{
        {"05-16", "16:30", "缴纳房租", "指定那天"}, {"每天", "08:00", "晨练", "指定那天"},
        {"每周5", "11:00", "周会", "指定那天"},     {"每周4", "10:00", "不是今天", "指定那天"},
        {"05-17", "10:00", "明天的事", "提早一天"}, {"每月16日", "14:00", "月报", "指定那天"},
        {"每天", "14:00", "喝水", "指定那天"}};
    f.start(RecordCommandsFixture::bytesOf(records));
    const auto tip = [&f] { return f.program().trayIcon().icon()->toolTip(); };
    f.tickAt(QTime(7, 0));
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 5 条提示；下一个 08:00 晨练"));
    f.tickAt(QTime(12, 0));
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 5 条提示；下一个 14:00 月报 等 2 条"));
    // An item added now counts at once, without waiting for the next minute.
    f.clock.set(QDate(2025, 5, 16), QTime(12, 0, 30));
    QVERIFY(f.program().store().append({"每天", "12:30", "午休", "指定那天"}).ok());
    f.program().checkAlarms();
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 6 条提示；下一个 12:30 午休"));
    // A put-off alarm is the next one when it rings first.
    f.dialogs.onTopAnswers.enqueue(1);
    f.tickAt(QTime(12, 30));
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 6 条提示；下一个 12:35 午休"));
    f.tickAt(QTime(17, 0));
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 6 条提示；今天的提示都已过"));
}

QTEST_MAIN(AlarmActionsTest)
#include "test_alarm_actions.moc"
