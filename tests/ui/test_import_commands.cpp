// The grid menu's 导入日历: the item after 导出日历, the window that lists every
// event with its outcome, the rows ticked added in one append, and files that
// are no calendar told in the window with nothing written.
#include "CalendarText.h"
#include "RecordCommandsFixture.h"
#include "core/datafile/Gbk.h"
#include "ui/commands/ImportCommands.h"
#include "ui/commands/ImportWindow.h"
#include "ui/main/RecordMenu.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTimeEdit>
#include <sys/stat.h>

// Each test opens the program on a temporary data folder through the fixture; the import window
// reads its calendar on a thread, so the tests wait for reading to end before looking at its rows.
class ImportCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menuItemFollowsTheExport();
    void windowListsEveryEventAndAddsTheTicked();
    void cancelWritesNothing();
    void allDayTimeIsChosenInTheWindow();
    void badFilesAreToldInTheWindow_data();
    void badFilesAreToldInTheWindow();
    void unreadableDataFileAddsNothing();
    void reportReadsInPlainWords();
    void pastDaysAndLongEventsAreSaid();
    void windowCanBeMaximised();
    void cancelStopsTheReading_data();
    void cancelStopsTheReading();
};

namespace {

// Three events: one already stored, one split in two, one refused.
const QString kEvents = QStringLiteral("BEGIN:VEVENT\nUID:a\nSUMMARY:晨练\nDTSTART:20250101T070000\nRRULE:FREQ=DAILY\n"
                                       "END:VEVENT\n"
                                       "BEGIN:VEVENT\nUID:b\nSUMMARY:周会\nDTSTART:20250512T080000\n"
                                       "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\nEND:VEVENT\n"
                                       "BEGIN:VEVENT\nUID:c\nSUMMARY:隔周\nDTSTART:20250512T080000\n"
                                       "RRULE:FREQ=WEEKLY;INTERVAL=2\nEND:VEVENT\n"
                                       "BEGIN:VEVENT\nUID:d\nSUMMARY:年会\nDTSTART;VALUE=DATE:20251220\nEND:VEVENT\n");

struct ImportFixture : RecordCommandsFixture {
    // The path of the calendar file last written by openImport.
    QString calendarPath;

    // The window over a calendar file of these bytes, once it has been read.
    ImportWindow *openImport(const QByteArray &bytes)
    {
        // The calendar file is written into the data folder itself and is overwritten on each
        // call.
        calendarPath = path(QStringLiteral("in.ics"));
        if (!writeBytes(calendarPath, bytes))
            qFatal("cannot write the calendar");
        return openImportOf(calendarPath);
    }
    ImportWindow *openImportOf(const QString &file)
    {
        // Queued for the fixture's open dialog, which the import command asks for first.
        dialogs.openChoices.enqueue(file);
        program().importCommands().importCalendar();
        ImportWindow *w = program().importCommands().window();
        // With no window there is nothing to wait for; a window still reading when qWaitFor gives
        // up is returned as null, so the caller's QVERIFY fails instead of reading half a model.
        if (w && !QTest::qWaitFor([w] { return !w->reading(); }))
            return nullptr;
        return w;
    }
};

QPushButton *button(ImportWindow &w, const char *name)
{
    // Buttons are found by object name, which here is their shown text.
    return control<QPushButton>(w, name);
}

} // namespace

void ImportCommandsTest::menuItemFollowsTheExport()
{
    ImportFixture f;
    f.openWith(ImportFixture::bytesOf(ImportFixture::sampleRecords()));
    const QList<QAction *> items = f.program().mainWindow().recordMenu().menu()->actions();
    QAction *exportItem = f.program().mainWindow().recordMenu().action(RecordMenu::Item::ExportCalendar);
    QAction *importItem = f.program().mainWindow().recordMenu().action(RecordMenu::Item::ImportCalendar);
    QCOMPARE(importItem->text(), QStringLiteral("导入日历(.ics)..."));
    // The import item sits right after the export item in the record menu.
    QCOMPARE(items.indexOf(importItem), items.indexOf(exportItem) + 1);
    // The item opens the open dialog; Cancel there opens nothing.
    importItem->trigger();
    QCOMPARE(f.dialogs.openRequests.size(), 1);
    QVERIFY(!f.program().importCommands().window());
}

void ImportCommandsTest::windowListsEveryEventAndAddsTheTicked()
{
    ImportFixture f;
    f.openWith(ImportFixture::bytesOf(ImportFixture::sampleRecords()));
    const QByteArray before = f.fileBytes();
    ImportWindow *w = f.openImport(calendarWith(kEvents));
    QVERIFY(w);
    const ImportRowsModel &model = w->model();
    // One row per event, the skipped and refused ones too.
    QCOMPARE(model.rowCount(), 4);
    // 晨练 is stored (sample row 3), 周会 split, 隔周 refused, 年会 all day: a stated change.
    const QStringList outcomes{"已有相同记录，跳过", "拆成几条", "不能导入", "导入但有改变"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(model.index(row, ImportRowsModel::Outcome).data().toString(), outcomes[row]);
        const QVariant check = model.index(row, ImportRowsModel::Choose).data(Qt::CheckStateRole);
        // Only rows that would add records carry a check box: row 1, split, and row 3, changed.
        // The stored row and the refused row give no check state at all, an invalid QVariant.
        QCOMPARE(check.isValid(), row == 1 || row == 3);
        if (check.isValid())
            QCOMPARE(check.toInt(), int(Qt::Checked));
    }
    // A split event's records are joined with " | ", one per weekday of BYDAY.
    QCOMPARE(model.index(1, ImportRowsModel::Stored).data().toString(),
             QStringLiteral("每周1 08:00 周会 指定那天 | 每周3 08:00 周会 指定那天"));
    QVERIFY(model.index(2, ImportRowsModel::Note).data().toString().contains(QStringLiteral("每隔 2")));
    QCOMPARE(model.index(1, ImportRowsModel::When).data().toString(), QStringLiteral("每周一、三 08:00"));
    // Nothing is written while the window is open.
    QCOMPARE(f.fileBytes(), before);

    // 年会 unticked: only 周会's two records are added, after the file's own.
    QVERIFY(const_cast<ImportRowsModel &>(model).setData(model.index(3, ImportRowsModel::Choose), Qt::Unchecked,
                                                         Qt::CheckStateRole));
    // The status counts records, not events: 周会's split gives 2.
    QVERIFY(control<QLabel>(*w, "status")->text().contains(QStringLiteral("添加 2 条")));
    QPointer<ImportWindow> guard(w);
    button(*w, "导入")->click();
    // The window deletes itself once the import is done; QPointer turns null then, and QTRY_VERIFY
    // waits for it.
    QTRY_VERIFY(!guard);
    QList<ScheduleRecord> expected = ImportFixture::sampleRecords();
    expected << ScheduleRecord{"每周1", "08:00", "周会", "指定那天"}
             << ScheduleRecord{"每周3", "08:00", "周会", "指定那天"};
    QCOMPARE(ScheduleFile(f.folder.path()).readAll().records, expected);
    // The grid has one row more than the records: its title row.
    QCOMPARE(f.program().store().recordGrid().rowCount(), expected.size() + 1);
    QVERIFY(f.dialogs.messages.last().text.contains(QStringLiteral("已导入 2 条")));
}

void ImportCommandsTest::cancelWritesNothing()
{
    ImportFixture f;
    f.openWith(ImportFixture::bytesOf(ImportFixture::sampleRecords()));
    const QByteArray before = f.fileBytes();
    ImportWindow *w = f.openImport(calendarWith(kEvents));
    QVERIFY(w);
    QPointer<ImportWindow> guard(w);
    // Cancel closes the window with nothing written and no message shown.
    button(*w, "取消")->click();
    QTRY_VERIFY(!guard);
    QCOMPARE(f.fileBytes(), before);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void ImportCommandsTest::allDayTimeIsChosenInTheWindow()
{
    ImportFixture f;
    f.openWith({});
    ImportWindow *w = f.openImport(calendarWith(kEvents));
    QVERIFY(w);
    // An all-day event is stored at 09:00 until a time is chosen.
    QCOMPARE(w->model().index(3, ImportRowsModel::Stored).data().toString(),
             QStringLiteral("2025-12-20 09:00 年会 指定那天"));
    control<QTimeEdit>(*w, "allDayTime")->setTime(QTime(7, 30));
    // Changing the time reads the file again, so the rows are checked only after reading ends.
    QVERIFY(QTest::qWaitFor([w] { return !w->reading(); }));
    QCOMPARE(w->model().index(3, ImportRowsModel::Stored).data().toString(),
             QStringLiteral("2025-12-20 07:30 年会 指定那天"));
    QVERIFY(w->model().index(3, ImportRowsModel::Note).data().toString().contains(QStringLiteral("07:30")));
}

void ImportCommandsTest::badFilesAreToldInTheWindow_data()
{
    // A name starting with / is used as the path as it is; any other is made inside the data
    // folder below.
    QTest::addColumn<QString>("name"); // a file in the data folder, made below; or a path
    QTest::addColumn<QString>("said");
    QTest::newRow("fifo") << "pipe.ics"
                          << "不是普通文件";
    QTest::newRow("device") << "/dev/zero"
                            << "不是普通文件";
    QTest::newRow("text") << "notes.ics"
                          << "不是 iCalendar";
    QTest::newRow("truncated") << "cut.ics"
                               << "不完整";
    QTest::newRow("gbk") << "gbk.ics"
                         << "不是 UTF-8";
    QTest::newRow("100 MB") << "large.ics"
                            << "太大";
}

void ImportCommandsTest::badFilesAreToldInTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, said);
    ImportFixture f;
    f.openWith(ImportFixture::bytesOf(ImportFixture::sampleRecords()));
    const QByteArray before = f.fileBytes();
    const QByteArray whole = calendarWith(kEvents);
    // /dev/zero is the one row given as a path.
    const QString file = name.startsWith(u'/') ? name : f.path(name);
    if (name == QStringLiteral("pipe.ics"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (name == QStringLiteral("notes.ics"))
        QVERIFY(ImportFixture::writeBytes(file, "shopping list\n"));
    else if (name == QStringLiteral("cut.ics"))
        QVERIFY(ImportFixture::writeBytes(file, whole.first(whole.size() / 2)));
    else if (name == QStringLiteral("gbk.ics"))
        QVERIFY(ImportFixture::writeBytes(file, Gbk::encode(QString::fromUtf8(whole)).value()));
    else if (name == QStringLiteral("large.ics")) {
        QFile large(file);
        // Only the size matters here: resize makes the file 100 × 1024 × 1024 bytes with no
        // writing.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(100 * 1024 * 1024));
    }
    ImportWindow *w = f.openImportOf(file);
    QVERIFY(w);
    // A bad file still opens the window; the reason is in its status, with no rows and 导入
    // disabled.
    QVERIFY2(control<QLabel>(*w, "status")->text().contains(said), qPrintable(control<QLabel>(*w, "status")->text()));
    QCOMPARE(w->model().rowCount(), 0);
    QVERIFY(!button(*w, "导入")->isEnabled());
    QCOMPARE(f.fileBytes(), before);
}

// The data file cannot be read whole when 导入 is pressed: what is stored is
// unknown, so nothing is added, and the user is told.
void ImportCommandsTest::unreadableDataFileAddsNothing()
{
    ImportFixture f;
    f.openWith(ImportFixture::bytesOf(ImportFixture::sampleRecords()));
    ImportWindow *w = f.openImport(calendarWith(kEvents));
    QVERIFY(w);
    // The data file's name now holds a folder.
    QVERIFY(QFile::remove(f.dataPath()));
    QVERIFY(QDir(f.folder.path()).mkdir(kDataFileName));
    button(*w, "导入")->click();
    QVERIFY(!f.dialogs.messages.isEmpty());
    QVERIFY2(f.dialogs.messages.last().text.contains(QStringLiteral("没有导入")),
             qPrintable(f.dialogs.messages.last().text));
    QVERIFY(QFileInfo(f.dataPath()).isDir());
    // The folder is left as it is and empty: nothing was written into it.
    QVERIFY(QDir(f.dataPath()).isEmpty());
}

// The outcome and its note come first; the time is said in words, the
// file's own text in the tooltip.
void ImportCommandsTest::reportReadsInPlainWords()
{
    ImportFixture f;
    f.openWith({});
    const QString events = QStringLiteral(
        "BEGIN:VEVENT\nUID:a\nSUMMARY:周会\nDTSTART:20250512T093000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\n"
        "END:VEVENT\n"
        "BEGIN:VEVENT\nUID:b\nSUMMARY:纪念日\nDTSTART;VALUE=DATE:20250520\nRRULE:FREQ=YEARLY\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:c\nSUMMARY:体检\nDTSTART:20260305T140000\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:d\nSUMMARY:中秋\nDTSTART;VALUE=DATE:20250906\n"
        "RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15\nEND:VEVENT\n");
    ImportWindow *w = f.openImport(calendarWith(events));
    QVERIFY(w);
    const ImportRowsModel &model = w->model();
    QStringList titles;
    for (int column = 0; column < model.columnCount(); ++column)
        titles << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The outcome and note columns come before the title and the times.
    QCOMPARE(titles, (QStringList{"导入", "结果", "说明", "标题", "文件中的时间", "Tavrel 将保存"}));
    // The view shows the columns in the model's order.
    const QTableView *table = control<QTableView>(*w, "events");
    // visualIndex equal to the logical index means the view moved no column.
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(table->horizontalHeader()->visualIndex(column), column);

    const QStringList words{"每周一、三 09:30", "每年 5月20日", "2026年3月5日 14:00", "农历八月十五"};
    // The tooltip carries the file's own text: the RRULE for repeating events, the DTSTART line
    // for a single one, the RSCALE part for the lunar rule.
    const QStringList fileTexts{"RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "RRULE:FREQ=YEARLY", "DTSTART:20260305T140000",
                                "RSCALE=CHINESE"};
    for (int row = 0; row < words.size(); ++row) {
        QCOMPARE(model.index(row, ImportRowsModel::When).data().toString(), words[row]);
        const QString tip = model.index(row, ImportRowsModel::When).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(fileTexts[row]), qPrintable(tip));
    }
}

// A single day before today (the clock's 2025-05-16) is said to be past and
// left unticked; one of several days says it reminds on the first.
void ImportCommandsTest::pastDaysAndLongEventsAreSaid()
{
    ImportFixture f;
    f.openWith({});
    const QString events =
        QStringLiteral("BEGIN:VEVENT\nUID:a\nSUMMARY:旧会\nDTSTART:20250110T090000\nEND:VEVENT\n"
                       "BEGIN:VEVENT\nUID:b\nSUMMARY:出差\nDTSTART;VALUE=DATE:20250601\nDTEND;VALUE=DATE:20250604\n"
                       "END:VEVENT\n"
                       "BEGIN:VEVENT\nUID:c\nSUMMARY:今天\nDTSTART:20250516T180000\nEND:VEVENT\n");
    ImportWindow *w = f.openImport(calendarWith(events));
    QVERIFY(w);
    const ImportRowsModel &model = w->model();
    QCOMPARE(model.rowCount(), 3);
    const auto ticked = [&](int row) {
        return model.index(row, ImportRowsModel::Choose).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    const auto note = [&](int row) { return model.index(row, ImportRowsModel::Note).data().toString(); };
    // The event on 10 January is before the 16 May of the clock, so it is past and left unticked.
    QVERIFY2(note(0).startsWith(QStringLiteral("已经过去，不会再提示")), qPrintable(note(0)));
    QVERIFY(!ticked(0));
    // An all-day DTEND is exclusive: 1 to 4 June covers the 1st, 2nd and 3rd, so 3 days.
    QVERIFY2(note(1).contains(QStringLiteral("持续 3 天，只在第一天提示")), qPrintable(note(1)));
    QVERIFY(ticked(1));
    // Today at 18:00 is not past, though the day is the clock's own.
    QVERIFY2(!note(2).contains(QStringLiteral("过去")), qPrintable(note(2)));
    QVERIFY(ticked(2));
    // The past day can still be ticked by hand.
    QVERIFY(const_cast<ImportRowsModel &>(model).setData(model.index(0, ImportRowsModel::Choose), Qt::Checked,
                                                         Qt::CheckStateRole));
    QVERIFY(ticked(0));
}

void ImportCommandsTest::windowCanBeMaximised()
{
    ImportFixture f;
    f.openWith({});
    ImportWindow *w = f.openImport(calendarWith(kEvents));
    QVERIFY(w);
    // The window asks for a maximise button in its flags; QTRY waits because the window system
    // maximises it later.
    QVERIFY(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
}

// 取消 while the file is still being read: the reading thread ends at once,
// also in a time-zone definition that would keep the library busy for minutes.
void ImportCommandsTest::cancelStopsTheReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray many;
    // 60,000 weekly events keep the reader busy long enough for the cancel below to land during
    // reading.
    for (int i = 0; i < 60000; ++i)
        many += QStringLiteral("BEGIN:VEVENT\nUID:%1\nSUMMARY:第%1条\nDTSTART:20260105T100000\nRRULE:FREQ=WEEKLY\n"
                               "END:VEVENT\n")
                    .arg(i)
                    .toUtf8();
    QTest::newRow("60,000 events") << calendarWith(QString::fromUtf8(many));
    // The zone's rule changes every minute from 1970, and the event starts in 2900, 930 years of
    // minute steps later.
    QTest::newRow("zone changing every minute")
        << calendarWith(QStringLiteral("BEGIN:VTIMEZONE\nTZID:Hostile/Zone\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                                       "TZOFFSETFROM:+0100\nTZOFFSETTO:+0100\n"
                                       "RRULE:FREQ=MINUTELY;UNTIL=30000101T000000Z\nEND:STANDARD\nEND:VTIMEZONE\n"
                                       "BEGIN:VEVENT\nUID:z\nSUMMARY:会\nDTSTART;TZID=Hostile/Zone:29000105T100000\n"
                                       "END:VEVENT\n"));
}

void ImportCommandsTest::cancelStopsTheReading()
{
    QFETCH(QByteArray, bytes);
    ImportFixture f;
    f.openWith({});
    // openImportOf is not used: it waits for reading to end, and here cancel must come while
    // reading goes on.
    const QString file = f.path(QStringLiteral("in.ics"));
    QVERIFY(ImportFixture::writeBytes(file, bytes));
    f.dialogs.openChoices.enqueue(file);
    f.program().importCommands().importCalendar();
    // QPointer, because cancel deletes the window.
    QPointer<ImportWindow> w = f.program().importCommands().window();
    QVERIFY(w);
    button(*w, "取消")->click();
    QTRY_VERIFY(!w);
    // The window's going does not prove its reading thread ended; the count of running readers
    // must fall to 0 within 2 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(ImportWindow::runningReaders(), 0, 2000);
    // Cancel while reading says nothing.
    QVERIFY(f.dialogs.messages.isEmpty());
}

QTEST_MAIN(ImportCommandsTest)
#include "test_import_commands.moc"
