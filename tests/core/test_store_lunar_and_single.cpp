#include "core/rules/Festivals.h"
#include "core/rules/MarkRules.h"
#include "core/store/ScheduleStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lunar items and single days through the store with the real data file:
// appended, queried by period, changed, marked and deleted; the traditional
// festivals appended in one write, never one already stored.
class TestStoreLunarAndSingle : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { delete m_dir; }
    void appendQueryChangeMarkDelete();
    void festivalsInOneAppend();
    void listAppendRefusesWithoutWriting();

private:
    QList<ScheduleRecord> stored() const { return ScheduleFile(m_dir->path()).readAll().records; }
    QTemporaryDir *m_dir = nullptr;
};

namespace {

const ScheduleRecord kMidAutumn{"农历八月十五", "19:00", "赏月", "提早一天"};
const ScheduleRecord kDentist{"2026-12-20", "09:30", "看牙", "指定那天"};
const ScheduleRecord kMeeting{"每周3", "09:00", "例会", "指定那天"};

QStringList summariesOf(const GridModel &grid)
{
    QStringList list;
    for (int r = 1; r < grid.rowCount(); ++r)
        list.append(grid.row(r).texts[2]);
    return list;
}

} // namespace

void TestStoreLunarAndSingle::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestStoreLunarAndSingle::appendQueryChangeMarkDelete()
{
    ScheduleStore store(m_dir->path());
    for (const ScheduleRecord &r : {kMidAutumn, kDentist, kMeeting})
        QVERIFY(store.append(r).ok());
    QCOMPARE(stored(), (QList<ScheduleRecord>{kMidAutumn, kDentist, kMeeting}));

    // 中秋 2026 is Friday 25 September.
    store.query(QueryPeriod::Today, QDate(2026, 9, 25), 2026);
    QCOMPARE(summariesOf(store.recordGrid()), QStringList{"赏月"});
    store.query(QueryPeriod::ThisMonth, QDate(2026, 12, 1), 2026);
    QCOMPARE(summariesOf(store.recordGrid()), (QStringList{"看牙", "例会"}));
    store.query(QueryPeriod::ThisMonth, QDate(2027, 12, 1), 2027);
    QCOMPARE(summariesOf(store.recordGrid()), QStringList{"例会"});

    store.query(QueryPeriod::All, QDate(2026, 12, 20), 2026);
    QVERIFY(store.listsEveryRecord());
    // Changed into the other new kind and back.
    const ScheduleRecord dentistLunar{"农历冬月初二", "09:30", "看牙", "提早三天"};
    QVERIFY(store.replaceRecord(2, dentistLunar).ok());
    QCOMPARE(stored(), (QList<ScheduleRecord>{kMidAutumn, dentistLunar, kMeeting}));
    QVERIFY(store.replaceRecord(2, kDentist).ok());

    // The single day is marked once its day has come; the store writes the mark.
    QVERIFY(!markAccepts(kDentist, QDate(2026, 12, 19)));
    QVERIFY(markAccepts(kDentist, QDate(2026, 12, 20)));
    QVERIFY(!markAccepts(kMidAutumn, QDate(2026, 12, 20)));
    QVERIFY(store.mark(2, MarkTexts::done).ok());
    ScheduleRecord done = kDentist;
    done.reminderSetting = MarkTexts::done;
    QCOMPARE(stored(), (QList<ScheduleRecord>{kMidAutumn, done, kMeeting}));

    QVERIFY(store.removeRows(1, 2).ok());
    QCOMPARE(stored(), QList<ScheduleRecord>{kMeeting});
}

void TestStoreLunarAndSingle::festivalsInOneAppend()
{
    ScheduleStore store(m_dir->path());
    const ScheduleRecord springStored{"农历正月初一", "08:00", "春节", "提早三天"};
    QVERIFY(store.append(springStored).ok());
    // 春节 is there already; 中秋 under another name does not count as it.
    QVERIFY(store.append(ScheduleRecord{"农历八月十五", "08:00", "妈妈生日", "指定那天"}).ok());
    const QList<ScheduleRecord> toAdd = festivalRecordsToAdd({"除夕", "春节", "中秋", "小年"}, stored());
    QCOMPARE(toAdd, (QList<ScheduleRecord>{{"农历八月十五", "08:00", "中秋", "指定那天"},
                                           {"农历腊月廿三", "08:00", "小年", "指定那天"},
                                           {"农历腊月三十", "08:00", "除夕", "指定那天"}}));
    QVERIFY(store.append(toAdd).ok());
    QCOMPARE(stored().size(), 5);
    // The grid takes the festivals after the file did, in the same order.
    QCOMPARE(store.recordGrid().records().last(3), toAdd);
    QVERIFY(festivalRecordsToAdd({"除夕", "春节", "中秋", "小年"}, stored()).isEmpty());
    QCOMPARE(traditionalFestivals().size(), 11);
}

void TestStoreLunarAndSingle::listAppendRefusesWithoutWriting()
{
    ScheduleStore store(m_dir->path());
    QVERIFY(store.append(kMeeting).ok());
    const WriteResult written =
        store.append(QList<ScheduleRecord>{kMidAutumn, {"农历八月十五", "08:00", "引号\"", ""}});
    QVERIFY(!written.ok());
    QCOMPARE(written.row, 1);
    QCOMPARE(stored(), QList<ScheduleRecord>{kMeeting});
}

QTEST_GUILESS_MAIN(TestStoreLunarAndSingle)
#include "test_store_lunar_and_single.moc"
