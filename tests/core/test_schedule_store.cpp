#include "core/datafile/Gbk.h"
#include "core/store/ScheduleStore.h"
#include "core/store/TodayList.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

// The store with the real data file: a change made by another program since
// the grid was filled is never overwritten, and the store's own appends do not
// count as such a change.
class TestScheduleStore : public QObject {
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;

    QString dataPath() const { return m_dir->filePath(QStringLiteral("Tavrel.db")); }

    static QByteArray lineOf(const ScheduleRecord &r)
    {
        return Gbk::encode(QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\"\r\n")
                               .arg(r.dateSpec, r.time, r.summary, r.reminderSetting))
            .value_or(QByteArray());
    }
    static QByteArray bytesOf(const QList<ScheduleRecord> &records)
    {
        QByteArray bytes;
        for (const ScheduleRecord &r : records)
            bytes += lineOf(r);
        return bytes;
    }
    QByteArray fileBytes() const
    {
        QFile file(dataPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate)
    {
        QFile file(dataPath());
        QVERIFY(file.open(mode));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static ScheduleRecord report() { return {"05-12", "08:30", "交季度报表", "指定那天"}; }
    static ScheduleRecord meeting() { return {"每天", "09:00", "晨会", "指定那天"}; }
    static ScheduleRecord call() { return {"每周3", "14:00", "回电话", "提早一天"}; }

    // The store with the grid listing every record of the file, as after a "全部" query.
    static void listEverything(ScheduleStore &store)
    {
        store.query(QueryPeriod::All, QDate(2026, 5, 12), 2026);
        QVERIFY(store.listsEveryRecord());
        QVERIFY(store.readWhole());
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { delete m_dir; }

    // Another program changes the file without changing its size: in place,
    // by replacing it, or in place with the old time stamp put back (as a copy
    // that keeps times does). Marking and deleting refuse, and leave its change.
    void outsideChangeOfTheSameSizeIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("deleting");
        for (const char *how : {"in place", "replaced", "in place, time kept"}) {
            QTest::addRow("%s, mark", how) << QString::fromLatin1(how) << false;
            QTest::addRow("%s, delete", how) << QString::fromLatin1(how) << true;
        }
    }
    void outsideChangeOfTheSameSizeIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(bool, deleting);
        writeFile(bytesOf({report(), meeting()}));
        ScheduleStore store(m_dir->path());
        listEverything(store);

        // 晨会 becomes 夜会: two GBK bytes for two.
        ScheduleRecord changed = meeting();
        changed.summary = QStringLiteral("夜会");
        const QByteArray outside = bytesOf({report(), changed});
        QCOMPARE(outside.size(), fileBytes().size());
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(dataPath()).constData(), &before), 0);
        if (how == "replaced") {
            const QString other = m_dir->filePath(QStringLiteral("other.db"));
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(outside), outside.size());
            file.close();
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(dataPath()).constData()) == 0);
        } else {
            writeFile(outside, QIODevice::ReadWrite); // no truncation: the same inode, bytes over bytes
        }
        if (how == "in place, time kept") {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dataPath()).constData(), times, 0), 0);
        }

        const ScheduleStore::ChangeResult result =
            deleting ? store.removeRows(1, 1) : store.mark(2, QStringLiteral("工作完成"));
        QCOMPARE(result.refusal, ScheduleStore::Refusal::ChangedOutside);
        QCOMPARE(fileBytes(), outside);
        QCOMPARE(store.recordGrid().records(), (QList<ScheduleRecord>{report(), meeting()}));
    }

    // Our own append keeps the file known: the next mark is made.
    void markAfterOurOwnAppendIsMade()
    {
        writeFile(bytesOf({report()}));
        ScheduleStore store(m_dir->path());
        listEverything(store);
        QVERIFY(store.append(meeting()).ok());
        const ScheduleStore::ChangeResult result = store.mark(2, QStringLiteral("工作完成"));
        QVERIFY(result.ok());
        ScheduleRecord marked = meeting();
        marked.reminderSetting = QStringLiteral("工作完成");
        QCOMPARE(fileBytes(), bytesOf({report(), marked}));
        QCOMPARE(store.recordGrid().records(), (QList<ScheduleRecord>{report(), marked}));
    }

    // Another program appended first: our append goes to the end of the file as
    // always, but the grid does not hold the other line, so a mark is refused
    // rather than rewriting the file without it.
    void markAfterAnotherProgramsAppendAndOursIsRefused()
    {
        writeFile(bytesOf({report()}));
        ScheduleStore store(m_dir->path());
        listEverything(store);
        writeFile(lineOf(call()), QIODevice::WriteOnly | QIODevice::Append);
        QVERIFY(store.append(meeting()).ok());
        const QByteArray all = bytesOf({report(), call(), meeting()});
        QCOMPARE(fileBytes(), all);

        QCOMPARE(store.mark(1, QStringLiteral("工作完成")).refusal, ScheduleStore::Refusal::ChangedOutside);
        QCOMPARE(store.removeRows(1, 1).refusal, ScheduleStore::Refusal::ChangedOutside);
        QCOMPARE(fileBytes(), all);
        // A new "全部" query reads the other program's line: then the mark is made.
        listEverything(store);
        QCOMPARE(store.recordGrid().records(), (QList<ScheduleRecord>{report(), call(), meeting()}));
        QVERIFY(store.mark(2, QStringLiteral("工作完成")).ok());
    }

    // Each refusal, for marking and for deleting: the file and the grid stay
    // exactly as they were.
    void refusalsLeaveFileAndGrid_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("refusal");
        QTest::newRow("a day's query") << "day" << int(ScheduleStore::Refusal::PartialList);
        QTest::newRow("a filter") << "filter" << int(ScheduleStore::Refusal::PartialList);
        QTest::newRow("a torn last line") << "torn" << int(ScheduleStore::Refusal::NotReadWhole);
        QTest::newRow("changed outside") << "outside" << int(ScheduleStore::Refusal::ChangedOutside);
        QTest::newRow("the title row") << "title" << int(ScheduleStore::Refusal::BadRows);
        QTest::newRow("past the last row") << "past" << int(ScheduleStore::Refusal::BadRows);
    }
    void refusalsLeaveFileAndGrid()
    {
        QFETCH(QString, how);
        QFETCH(int, refusal);
        QByteArray bytes = bytesOf({report(), meeting(), call()});
        if (how == QLatin1String("torn"))
            bytes += "\"05-01\",\"08:00\",\"no end";
        writeFile(bytes);
        ScheduleStore store(m_dir->path());
        store.query(QueryPeriod::All, QDate(2026, 5, 12), 2026);
        if (how == QLatin1String("day"))
            store.query(QueryPeriod::Today, QDate(2026, 5, 12), 2026);
        if (how == QLatin1String("filter"))
            store.filterOut(RowRuns{{1, 1}});
        if (how == QLatin1String("outside")) {
            bytes += lineOf(report());
            writeFile(bytes);
        }
        const int row = how == QLatin1String("title") ? 0 : how == QLatin1String("past") ? 9 : 1;
        const QList<ScheduleRecord> shown = store.recordGrid().records();

        QCOMPARE(int(store.mark(row, QStringLiteral("工作完成")).refusal), refusal);
        QCOMPARE(int(store.removeRows(row, row).refusal), refusal);
        QCOMPARE(fileBytes(), bytes);
        QCOMPARE(store.recordGrid().records(), shown);
    }

    // The rewrite cannot make its temporary file: told with the step and the
    // reason, nothing changed in the file or the grid.
    void failedRewriteChangesNothing()
    {
        const QByteArray bytes = bytesOf({report(), meeting()});
        writeFile(bytes);
        ScheduleStore store(m_dir->path());
        listEverything(store);
        // A folder that is not empty where the temporary file must be made.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("~temp.tmp/inside")));

        const ScheduleStore::ChangeResult marked = store.mark(1, QStringLiteral("工作完成"));
        QCOMPARE(marked.refusal, ScheduleStore::Refusal::WriteFailed);
        QVERIFY(!marked.write.mayBeStored());
        QVERIFY2(marked.write.file.detail().contains(QStringLiteral("同名的文件夹挡住了文件")),
                 qPrintable(marked.write.file.detail()));
        QCOMPARE(store.removeRows(1, 2).refusal, ScheduleStore::Refusal::WriteFailed);
        QCOMPARE(fileBytes(), bytes);
        QCOMPARE(store.recordGrid().records(), (QList<ScheduleRecord>{report(), meeting()}));
        QVERIFY(store.listsEveryRecord());
    }

    // Today's rows from a fresh read, and from the grid as it was when the
    // file has gone since; only the first records up to the list's limit count.
    void todayLoadListsDueRowsInGridOrder()
    {
        const ScheduleRecord later{"05-13", "10:00", "明天的事", "提早一天"};
        const ScheduleRecord done{"每天", "11:00", "做完了", "工作完成"};
        QList<ScheduleRecord> records(kTodayListLimit, ScheduleRecord{"06-01", "08:00", "不到时候", "指定那天"});
        records[0] = report();
        records[1] = done;
        records[2] = later;
        records[kTodayListLimit - 1] = meeting();
        records.append(call()); // a Wednesday, but past the limit
        writeFile(bytesOf(records));
        ScheduleStore store(m_dir->path());
        TodayLoadInput input;
        input.store = &store;
        input.today = QDate(2026, 5, 12); // a Tuesday
        input.noteCsvPath = m_dir->filePath(QStringLiteral("note.csv"));
        const QList<QStringList> due{{"05-12", "08:30", "交季度报表", "指定那天"},
                                     {"05-13", "10:00", "明天的事", "提早一天"},
                                     {"每天", "09:00", "晨会", "指定那天"}};
        const auto todayRows = [&store] {
            QList<QStringList> rows;
            const GridModel &today = store.todayGrid();
            for (int r = 2; r < today.rowCount(); ++r)
                rows.append({today.text(r, 0), today.text(r, 1), today.text(r, 2), today.text(r, 3)});
            return rows;
        };

        TodayLoadResult result = runTodayLoad(input);
        QVERIFY(result.fileExists);
        QCOMPARE(result.dueCount, 3);
        QCOMPARE(todayRows(), due);
        QCOMPARE(store.recordGrid().rowCount(), kTodayListLimit + 2);

        QVERIFY(QFile::remove(dataPath()));
        result = runTodayLoad(input);
        QVERIFY(!result.fileExists);
        QCOMPARE(result.dueCount, 3);
        QCOMPARE(todayRows(), due);
    }

    // The grids keep to the item-model rules through every operation.
    void gridsFollowTheModelRules()
    {
        writeFile(bytesOf({report(), meeting(), call(), report()}));
        ScheduleStore store(m_dir->path());
        // The tester only reads (it takes a writable model, as the views do).
        const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
        QAbstractItemModelTester records(const_cast<RecordGrid *>(&store.recordGrid()), mode);
        QAbstractItemModelTester today(const_cast<GridModel *>(&store.todayGrid()), mode);
        QAbstractItemModelTester stored(const_cast<RecordGrid *>(&store.storedRecords()), mode);
        store.loadAll();
        store.replaceTodayList({GridModel::Row(), RecordGrid::titleRow()});
        listEverything(store);
        QVERIFY(store.append(call()).ok());
        QVERIFY(store.mark(2, QStringLiteral("工作完成")).ok());
        store.reorderRows({0, 5, 4, 3, 2, 1});
        QVERIFY(store.removeRows(2, 3).ok());
        store.filterOut(RowRuns{{1, 1}});
        store.query(QueryPeriod::ThisWeek, QDate(2026, 5, 12), 2026);
        QCOMPARE(store.recordGrid().text(0, 0), QStringLiteral("日期"));
    }

    // What the alarm rings for is every stored record in file order, whatever
    // the grid shows: it follows each change of the store and a change made
    // outside at the next query, and never the grid's filters or ordering.
    void storedRecordsFollowTheFileNotTheGrid()
    {
        const ScheduleRecord outside{"每天", "17:00", "下班", "指定那天"};
        writeFile(bytesOf({report(), meeting(), call()}));
        ScheduleStore store(m_dir->path());
        const auto stored = [&store] { return store.storedRecords().records(); };
        store.loadAll();
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), meeting(), call()}));

        // 2026-05-12 is a Tuesday: the day lists the report and the meeting.
        store.query(QueryPeriod::Today, QDate(2026, 5, 12), 2026);
        QCOMPARE(store.recordGrid().recordCount(), 2);
        store.filterOut(RowRuns{{1, 1}});
        store.reorderRows({0, 1});
        QCOMPARE(store.recordGrid().recordCount(), 1);
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), meeting(), call()}));

        QVERIFY(store.append(call()).ok());
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), meeting(), call(), call()}));

        // Another program's line is taken at the next query that reads the file.
        writeFile(lineOf(outside), QIODevice::WriteOnly | QIODevice::Append);
        store.query(QueryPeriod::ThisWeek, QDate(2026, 6, 1), 2026);
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), meeting(), call(), call(), outside}));

        // Marked from an alarm while the grid is narrowed.
        ScheduleRecord done = meeting();
        done.reminderSetting = QStringLiteral("工作完成");
        QVERIFY(store.markStoredRecord(meeting(), done.reminderSetting).ok());
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), done, call(), call(), outside}));

        // Changes made in the full grid: the file, and so the stored records, take its order.
        listEverything(store);
        store.reorderRows({0, 5, 4, 3, 2, 1});
        QCOMPARE(stored(), (QList<ScheduleRecord>{report(), done, call(), call(), outside}));
        QVERIFY(store.removeRows(2, 3).ok());
        QCOMPARE(stored(), (QList<ScheduleRecord>{outside, done, report()}));
        QVERIFY(store.mark(3, QStringLiteral("已交")).ok());
        ScheduleRecord handedIn = report();
        handedIn.reminderSetting = QStringLiteral("已交");
        QCOMPARE(stored(), (QList<ScheduleRecord>{outside, done, handedIn}));
        QCOMPARE(fileBytes(), bytesOf(stored()));
    }
};

QTEST_GUILESS_MAIN(TestScheduleStore)
#include "test_schedule_store.moc"
