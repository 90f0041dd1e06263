#include "EditDialogDriver.h"
#include "core/rules/EntryValidation.h"
#include "ui/common/BoxWidth.h"
#include "ui/common/ChangeReport.h"
#include "ui/main/RecordMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// The sample with a weekly and a monthly item after it (rows 7 and 8).
QList<ScheduleRecord> recordsOfEveryKind()
{
    QList<ScheduleRecord> records = RecordCommandsFixture::sampleRecords();
    records.append({"每周3", "14:00", "周会", "指定那天"});
    records.append({"每月05日", "10:30", "交房租", "提早一天"});
    return records;
}

QByteArray bytesOfEveryKind()
{
    return RecordCommandsFixture::bytesOf(recordsOfEveryKind());
}

} // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menuItemComesLastAndFollowsMarking();
    void filledFromTheRow_data();
    void filledFromTheRow();
    void eachCheckOfTheEntryForm_data();
    void eachCheckOfTheEntryForm();
    void savedChangeInFileAndGrid_data();
    void savedChangeInFileAndGrid();
    void cancelChangesNothing();
    void alarmRingsAtTheNewMinute();
    void storeRefusals_data();
    void storeRefusals();
    void rowChangedWhileTheDialogIsOpen();
    void failedReplaceLeavesGridAndFile();
    void partialGridIsTold();
    void editKeysOnlyWhenOffered();
    void dateBoxShowsEveryDateWhole();
};

// Right after 返回 (the calendar export, the import and the festivals follow); offered exactly while 标记 is.
void EditCommandsTest::menuItemComesLastAndFollowsMarking()
{
    RecordCommandsFixture f;
    MainWindow &w = f.openWithSample();
    QMenu *menu = control<QMenu>(w, "cj");
    const QList<QAction *> items = menu->actions();
    const qsizetype at = items.indexOf(f.program().mainWindow().recordMenu().action(RecordMenu::Item::EditRecord));
    QVERIFY(at > 0 && at + 1 < items.size());
    QCOMPARE(items[at]->objectName(), QStringLiteral("修改"));
    QCOMPARE(items[at]->text(), QStringLiteral("修改Tavrel..."));
    QCOMPARE(items[at - 1]->objectName(), QStringLiteral("退出"));
    QCOMPARE(items[at + 1]->objectName(), QStringLiteral("导出日历"));
    QVERIFY(f.menuItem("修改").isEnabled());
    f.query(QStringLiteral("当天"));
    QVERIFY(!f.menuItem("标记").isEnabled());
    QVERIFY(!f.menuItem("修改").isEnabled());
    f.query(QStringLiteral("全部"));
    QCOMPARE(f.menuItem("修改").isEnabled(), f.menuItem("标记").isEnabled());
    QVERIFY(f.menuItem("修改").isEnabled());
}

void EditCommandsTest::filledFromTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("dateEnabled");
    QTest::newRow("fixed date") << 1 << int(EditDialog::FixedDate) << "日期"
                                << "05-12" << true;
    QTest::newRow("every day") << 3 << int(EditDialog::EveryDay) << "日期"
                               << "每天" << false;
    QTest::newRow("weekly") << 7 << int(EditDialog::Weekly) << "每周"
                            << "周三" << true;
    QTest::newRow("monthly") << 8 << int(EditDialog::Monthly) << "每月"
                             << "05日" << true;
    QTest::newRow("marked done") << 6 << int(EditDialog::FixedDate) << "日期"
                                 << "12-20" << true;
}

// Through the menu item, a double-click, F2 and Return: the four boxes as the row shows them.
void EditCommandsTest::filledFromTheRow()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, date);
    QFETCH(bool, dateEnabled);
    const ScheduleRecord record = recordsOfEveryKind()[row - 1];
    enum Way { Menu, DoubleClick, F2, Return };
    for (const Way way : {Menu, DoubleClick, F2, Return}) {
        RecordCommandsFixture f;
        f.openWith(bytesOfEveryKind());
        if (way == DoubleClick) {
            const QModelIndex cell = f.program().store().recordGrid().index(row, 2);
            emit f.grid().doubleClicked(cell);
        } else {
            f.select(row, row);
            if (way == Menu)
                f.menuItem("修改").trigger();
            else
                QTest::keyClick(&f.grid(), way == F2 ? Qt::Key_F2 : Qt::Key_Return);
        }
        EditDialogDriver d(f.program());
        QVERIFY(d.isOpen());
        QCOMPARE(int(d.dialog->kind()), kind);
        QCOMPARE(d.caption(), caption);
        QCOMPARE(d.date(), date);
        QCOMPARE(d.box("dateBox").isEnabled(), dateEnabled);
        QCOMPARE(d.time(), record.time);
        QCOMPARE(d.summary(), record.summary);
        QCOMPARE(d.setting(), record.reminderSetting);
        QVERIFY(f.dialogs.messages.isEmpty());
    }
}

void EditCommandsTest::eachCheckOfTheEntryForm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind"); // -1: the row's own
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");
    const QString keep; // a null text leaves the box as filled
    QTest::newRow("fixed date") << 1 << -1 << "5-12" << keep << keep << keep << EntryMessages::badFixedDate;
    QTest::newRow("weekday") << 7 << -1 << "8" << keep << keep << keep << EntryMessages::badWeekday;
    QTest::newRow("day of the month") << 8 << -1 << "31日" << keep << keep << keep << EntryMessages::badMonthDay;
    QTest::newRow("weekday after a change of kind")
        << 1 << int(EditDialog::Weekly) << "0" << keep << keep << keep << EntryMessages::badWeekday;
    QTest::newRow("time") << 1 << -1 << keep << "24:00" << keep << keep << EntryMessages::badTime;
    QTest::newRow("date before time") << 1 << -1 << "13-01"
                                      << "9" << keep << keep << EntryMessages::badFixedDate;
    QTest::newRow("setting") << 1 << -1 << keep << keep << keep << "明天" << EntryMessages::badReminder;
    QTest::newRow("marked done must be set again")
        << 6 << -1 << keep << keep << keep << keep << EntryMessages::badReminder;
    QTest::newRow("summary") << 1 << -1 << keep << keep << "" << keep << EntryMessages::missingSummary;
    QTest::newRow("quotation mark") << 1 << -1 << keep << keep << "说\"好\"" << keep
                                    << *storableTextProblem(QStringLiteral("工作提要"), u"说\"好\"");
    QTest::newRow("not in GBK") << 1 << -1 << keep << keep << "완료" << keep
                                << *storableTextProblem(QStringLiteral("工作提要"), u"완료");
}

// The entry form's checks, order and messages: the first failing one is told
// in an "错误" box, the dialog stays open, nothing is written.
void EditCommandsTest::eachCheckOfTheEntryForm()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, summary);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    RecordCommandsFixture f;
    f.openWith(bytesOfEveryKind());
    const QByteArray before = f.fileBytes();
    f.program().editCommands().editRow(row);
    EditDialogDriver d(f.program());
    if (kind >= 0)
        d.dialog->setKind(EditDialog::Kind(kind));
    if (!date.isNull())
        d.setDate(date);
    if (!time.isNull())
        d.setTime(time);
    if (!summary.isNull())
        d.setSummary(summary);
    if (!setting.isNull())
        d.setSetting(setting);
    d.save();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.dialogs.messages[0].text, message);
    QVERIFY(d.isOpen());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), recordsOfEveryKind());
}

void EditCommandsTest::savedChangeInFileAndGrid_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    // The boxes' texts as typed (date, time, summary, setting), then the stored date rule.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("stored");
    using K = EditDialog::Kind;
    QTest::newRow("another time and summary")
        << 1 << int(K::FixedDate) << QStringList{"05-12", "10:15", "交季度报表（改）", "提早一天"} << "05-12";
    QTest::newRow("fixed date to weekly")
        << 2 << int(K::Weekly) << QStringList{"5", "09:00", "今天的例会", "指定那天"} << "每周5";
    QTest::newRow("fixed date to a weekday by name")
        << 2 << int(K::Weekly) << QStringList{"周日", "09:00", "今天的例会", "指定那天"} << "每周7";
    QTest::newRow("fixed date to a single day")
        << 2 << int(K::SingleDay) << QStringList{"2026-12-20", "09:00", "今天的例会", "指定那天"} << "2026-12-20";
    QTest::newRow("every day to monthly")
        << 3 << int(K::Monthly) << QStringList{"01日", "07:00", "晨练", "指定那天"} << "每月01日";
    QTest::newRow("weekly to every day") << 7 << int(K::EveryDay) << QStringList{"每天", "14:00", "周会", "指定那天"}
                                         << "每天";
    QTest::newRow("done item set again") << 6 << int(K::FixedDate)
                                         << QStringList{"12-21", "16:00", "年底总结", "指定那天"} << "12-21";
}

void EditCommandsTest::savedChangeInFileAndGrid()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    RecordCommandsFixture f;
    f.openWith(bytesOfEveryKind());
    f.select(row, row);
    f.menuItem("修改").trigger();
    EditDialogDriver d(f.program());
    d.dialog->setKind(EditDialog::Kind(kind));
    d.setDate(typed[0]);
    d.setTime(typed[1]);
    d.setSummary(typed[2]);
    d.setSetting(typed[3]);
    d.save();

    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QVERIFY(!d.isOpen());
    QList<ScheduleRecord> expected = recordsOfEveryKind();
    expected[row - 1] = ScheduleRecord{stored, typed[1], typed[2], typed[3]};
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(expected));
    QCOMPARE(f.program().store().recordGrid().records(), expected);
    QCOMPARE(f.grid().selection(), (GridSelection{row, row}));
    QVERIFY(f.menuItem("修改").isEnabled());
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
    // The store still knows the file: a second change is accepted.
    f.program().editCommands().editRow(1);
    EditDialogDriver again(f.program());
    again.setSummary(QStringLiteral("再改一次"));
    again.save();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.program().store().recordGrid().text(1, 2), QStringLiteral("再改一次"));
}

void EditCommandsTest::cancelChangesNothing()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.program().editCommands().editRow(2);
    EditDialogDriver d(f.program());
    d.setTime(QStringLiteral("11:11"));
    d.cancel();
    QVERIFY(!d.isOpen());
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
}

// Today's 09:00 item moved to 09:05 after the clock has read the grid: nothing
// at 09:00, the box at 09:05 with the new time.
void EditCommandsTest::alarmRingsAtTheNewMinute()
{
    RecordCommandsFixture f;
    f.clock.set(QDate(2025, 5, 16), QTime(8, 59, 0));
    f.openWithSample();
    f.program().checkAlarms();
    QVERIFY(f.dialogs.messages.isEmpty());
    EditDialogDriver::changeTime(f.program(), 2, QStringLiteral("09:05"));
    QVERIFY(f.dialogs.messages.isEmpty());

    f.clock.set(QDate(2025, 5, 16), QTime(9, 0, 0));
    f.program().checkAlarms();
    QVERIFY(f.dialogs.messages.isEmpty());
    f.clock.set(QDate(2025, 5, 16), QTime(9, 5, 0));
    f.program().checkAlarms();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, AlarmClock::entryText("05-16", "09:05", "今天的例会"));
}

void EditCommandsTest::storeRefusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("refusal");
    QTest::newRow("not read whole") << "damaged" << int(ScheduleStore::Refusal::NotReadWhole);
    QTest::newRow("changed outside") << "appended" << int(ScheduleStore::Refusal::ChangedOutside);
}

void EditCommandsTest::storeRefusals()
{
    QFETCH(QString, how);
    QFETCH(int, refusal);
    RecordCommandsFixture f;
    const QByteArray bytes = f.openForRefusal(how);
    const QList<ScheduleRecord> shown = f.program().store().recordGrid().records();
    const EditDialogDriver d = EditDialogDriver::changeTime(f.program(), 1, QStringLiteral("10:00"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
             changeRefusedNotice(ScheduleStore::Refusal(refusal), QStringLiteral("修改")).text);
    QVERIFY(!d.isOpen());
    QCOMPARE(f.fileBytes(), bytes);
    QCOMPARE(f.program().store().recordGrid().records(), shown);
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

// A row marked while the dialog was open is not overwritten with the old texts.
void EditCommandsTest::rowChangedWhileTheDialogIsOpen()
{
    RecordCommandsFixture f;
    f.openWithSample();
    f.program().editCommands().editRow(1);
    EditDialogDriver d(f.program());
    QVERIFY(f.program().store().mark(1, QStringLiteral("工作完成")).ok());
    const QByteArray marked = f.fileBytes();
    d.setTime(QStringLiteral("10:00"));
    d.save();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
             changeRefusedNotice(ScheduleStore::Refusal::BadRows, QStringLiteral("修改")).text);
    QCOMPARE(f.fileBytes(), marked);
    QCOMPARE(f.program().store().recordGrid().text(1, 1), QStringLiteral("08:30"));
}

void EditCommandsTest::failedReplaceLeavesGridAndFile()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    // A folder under the temporary file's name that is not ours to remove.
    QVERIFY(QDir(f.folder.path()).mkpath(kTempFileName + QStringLiteral("/inside")));
    EditDialogDriver::changeTime(f.program(), 2, QStringLiteral("10:00"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QVERIFY(f.dialogs.messages[0].text.contains(kTempFileName));
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("未修改")));
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
}

// A double-click on a grid that shows a query is told as marking tells it; no dialog opens.
void EditCommandsTest::partialGridIsTold()
{
    RecordCommandsFixture f;
    f.openWith(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()), QStringLiteral("当天"));
    const QByteArray before = f.fileBytes();
    emit f.grid().doubleClicked(f.program().store().recordGrid().index(1, 0));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
             changeRefusedNotice(ScheduleStore::Refusal::PartialList, QStringLiteral("修改")).text);
    QVERIFY(!EditDialogDriver(f.program()).isOpen());
    // The title row opens nothing and tells nothing.
    f.query(QStringLiteral("全部"));
    emit f.grid().doubleClicked(f.program().store().recordGrid().index(0, 0));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(!EditDialogDriver(f.program()).isOpen());
    QCOMPARE(f.fileBytes(), before);
}

// F2 and Return open the dialog only where 修改Tavrel... is offered and on a
// record row; otherwise they do nothing and tell nothing.
void EditCommandsTest::editKeysOnlyWhenOffered()
{
    RecordCommandsFixture f;
    f.openWith(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()), QStringLiteral("当天"));
    f.select(1, 1);
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&f.grid(), key);
    QVERIFY(!EditDialogDriver(f.program()).isOpen());
    QVERIFY(f.dialogs.messages.isEmpty());
    f.query(QStringLiteral("全部"));
    f.select(0, 0);
    QTest::keyClick(&f.grid(), Qt::Key_F2);
    QVERIFY(!EditDialogDriver(f.program()).isOpen());
    QVERIFY(f.dialogs.messages.isEmpty());
    f.select(2, 2);
    QTest::keyClick(&f.grid(), Qt::Key_Enter);
    QVERIFY(EditDialogDriver(f.program()).isOpen());
}

// The date box is wide enough for a single day with its year; the weekday
// list names the days.
void EditCommandsTest::dateBoxShowsEveryDateWhole()
{
    RecordCommandsFixture f;
    f.openWith(bytesOfEveryKind());
    f.select(1, 1);
    f.menuItem("修改").trigger();
    EditDialogDriver d(f.program());
    d.dialog->setKind(EditDialog::SingleDay);
    d.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog.data()));
    QComboBox &box = d.box("dateBox");
    QCOMPARE(box.currentText().size(), 10);
    QVERIFY(box.width() >= comboWidthFor(box, box.currentText()));
    d.dialog->setKind(EditDialog::Weekly);
    QCOMPARE(box.itemText(0), QStringLiteral("周一"));
    QCOMPARE(box.itemText(6), QStringLiteral("周日"));
    d.dialog->reject();
}

QTEST_MAIN(EditCommandsTest)
#include "test_edit_commands.moc"
