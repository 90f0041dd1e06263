// Lunar items and single days in the windows: the entry form's two new tabs,
// 修改Tavrel, the date pickers' calendar with the lunar days and festivals, and
// 添加传统节日.
#include "MainWindowFixture.h"
#include "core/datafile/DataFileLock.h"
#include "core/datafile/ScheduleFile.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/LunarCalendar.h"
#include "ui/commands/EditCommands.h"
#include "ui/commands/EditDialog.h"
#include "ui/commands/FestivalCommands.h"

#include "ui/common/LunarCalendarWidget.h"
#include "ui/main/RecordMenu.h"
#include <chrono>
#include <future>
#include <thread>

#include <QCheckBox>
#include <QTest>

class LunarEntryTest : public QObject {
    Q_OBJECT
private slots:
    void lunarTabSavesTheChosenMonthAndDay();
    void singleDayTabSavesThePickedDate();
    void refusals_data();
    void refusals();
    void editDialogTakesBothKinds();
    void calendarCaptions_data();
    void calendarCaptions();
    void pickerTooltipGivesTheLunarDate();
    void festivalsAreAddedOnce();
    void festivalsFromTheTrayToAnEmptyList();
    void festivalsAnImportAddsMeanwhileAreStoredOnce();
};

namespace {

const int kLunarTab = 4;
const int kSingleDayTab = 5;

void fillRest(MainWindow &w)
{
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("09:30"));
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("母亲生日"));
    control<QComboBox>(w, "Combo2")->setEditText(QStringLiteral("提早一天"));
}

void selectTab(MainWindow &w, int tab)
{
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    w.applyDateKind(tab);
}

QList<ScheduleRecord> stored(MainWindowFixture &f)
{
    return ScheduleFile(f.folder.path()).readAll().records;
}

} // namespace

void LunarEntryTest::lunarTabSavesTheChosenMonthAndDay()
{
    MainWindowFixture f; // today is 2025-05-16, 四月十九
    MainWindow &w = f.open();
    w.show();
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->tabText(kLunarTab), QStringLiteral("农历"));
    selectTab(w, kLunarTab);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("农历"));
    QVERIFY(control<QLabel>(w, "Label1")->isEnabled());
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("四月十九"));
    QVERIFY(!control<QDateEdit>(w, "DTPicker2")->isVisible());

    control<DropDownBox>(w, "Combo3")->showPopup();
    auto *choice = control<QFrame>(w, "lunarChoice");
    QVERIFY(choice->isVisible());
    QCOMPARE(control<QComboBox>(*choice, "lunarMonth")->currentText(), QStringLiteral("四月"));
    QCOMPARE(control<QComboBox>(*choice, "lunarDay")->currentText(), QStringLiteral("十九"));
    control<QComboBox>(*choice, "lunarMonth")->setCurrentIndex(5);
    control<QCheckBox>(*choice, "lunarLeap")->setChecked(true);
    control<QComboBox>(*choice, "lunarDay")->setCurrentIndex(0);
    control<QPushButton>(*choice, "lunarChoiceOk")->click();
    QVERIFY(!choice->isVisible());
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("闰六月初一"));

    fillRest(w);
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1); // the confirmation only
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{"农历闰六月初一", "09:30", "母亲生日", "提早一天"}}));
}

void LunarEntryTest::singleDayTabSavesThePickedDate()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->tabText(kSingleDayTab), QStringLiteral("一次性"));
    selectTab(w, kSingleDayTab);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("年月日"));
    auto *picker = control<QDateEdit>(w, "DTPicker2");
    QVERIFY(picker->isVisible());
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("2025-05-16"));
    picker->setDate(QDate(2026, 12, 20));
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("2026-12-20"));
    fillRest(w);
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{"2026-12-20", "09:30", "母亲生日", "提早一天"}}));

    // Back on the first tab the picker shows month and day again.
    selectTab(w, 0);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("05-16"));
    QCOMPARE(picker->displayFormat(), QStringLiteral("MM-dd"));
}

void LunarEntryTest::refusals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 13") << kLunarTab << "十三月初一" << EntryMessages::badLunarDate;
    QTest::newRow("初零") << kLunarTab << "八月初零" << EntryMessages::badLunarDate;
    QTest::newRow("day 31") << kLunarTab << "八月三十一" << EntryMessages::badLunarDate;
    QTest::newRow("empty lunar") << kLunarTab << "" << EntryMessages::badLunarDate;
    QTest::newRow("no 29 February") << kSingleDayTab << "2026-02-29" << EntryMessages::badSingleDay;
    QTest::newRow("one-digit month") << kSingleDayTab << "2026-4-05" << EntryMessages::badSingleDay;
    QTest::newRow("month and day only") << kSingleDayTab << "04-05" << EntryMessages::badSingleDay;
}

void LunarEntryTest::refusals()
{
    QFETCH(int, tab);
    QFETCH(QString, date);
    QFETCH(QString, message);
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    selectTab(w, tab);
    // A typed text: the date box stands in the picker's place after a pick.
    w.takePickedDate(QDate(2025, 5, 16));
    control<DropDownBox>(w, "Combo3")->setEditText(date);
    fillRest(w);
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].text, message);
    QVERIFY(!QFile::exists(f.path("Tavrel.db")));
}

void LunarEntryTest::editDialogTakesBothKinds()
{
    MainWindowFixture f;
    QVERIFY(
        ScheduleFile(f.folder.path())
            .rewriteAll({{"农历八月十五", "19:00", "赏月", "指定那天"}, {"2026-12-20", "09:30", "看牙", "指定那天"}})
            .ok());
    MainWindow &w = f.open();
    w.reloadEveryRecord();
    Program &program = f.program();

    program.editCommands().editRow(1);
    EditDialog *dialog = program.editCommands().dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->kind(), EditDialog::Lunar);
    QCOMPARE(control<QLabel>(*dialog, "dateCaption")->text(), QStringLiteral("农历"));
    QCOMPARE(control<QComboBox>(*dialog, "lunarMonth")->currentText(), QStringLiteral("八月"));
    QCOMPARE(control<QComboBox>(*dialog, "lunarDay")->currentText(), QStringLiteral("十五"));
    control<QComboBox>(*dialog, "lunarDay")->setCurrentIndex(15); // 十六
    control<QPushButton>(*dialog, "保存")->click();
    QCOMPARE(stored(f)[0], (ScheduleRecord{"农历八月十六", "19:00", "赏月", "指定那天"}));

    program.editCommands().editRow(2);
    dialog = program.editCommands().dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->kind(), EditDialog::SingleDay);
    QCOMPARE(control<QComboBox>(*dialog, "dateBox")->currentText(), QStringLiteral("2026-12-20"));
    control<QComboBox>(*dialog, "dateBox")->setEditText(QStringLiteral("2026-02-30"));
    control<QPushButton>(*dialog, "保存")->click();
    QCOMPARE(f.dialogs.messages.last().text, EntryMessages::badSingleDay);
    // Chosen as the user would: today's date with its year.
    dialog->setKind(EditDialog::SingleDay);
    QCOMPARE(control<QComboBox>(*dialog, "dateBox")->currentText(), QStringLiteral("2025-05-16"));
    dialog->setKind(EditDialog::Lunar);
    QVERIFY(!control<QComboBox>(*dialog, "dateBox")->isVisibleTo(dialog));
    control<QPushButton>(*dialog, "保存")->click();
    QCOMPARE(stored(f)[1], (ScheduleRecord{"农历四月十九", "09:30", "看牙", "指定那天"}));
}

void LunarEntryTest::calendarCaptions_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("caption");
    QTest::newRow("春节") << QDate(2025, 1, 29) << "春节";
    QTest::newRow("元宵") << QDate(2025, 2, 12) << "元宵";
    QTest::newRow("中秋") << QDate(2025, 10, 6) << "中秋";
    QTest::newRow("除夕 on 廿九") << QDate(2025, 1, 28) << "除夕";
    QTest::newRow("除夕 on 三十") << QDate(2026, 2, 16) << "除夕";
    QTest::newRow("小年") << QDate(2025, 1, 22) << "小年";
    QTest::newRow("first of a leap month") << QDate(2025, 7, 25) << "闰六月";
    QTest::newRow("first of a month") << QDate(2025, 6, 25) << "六月";
    QTest::newRow("a day") << QDate(2025, 5, 16) << "十九";
    // 2028 has a leap fifth month: its fifth day is no 端午.
    QTest::newRow("端午 not in the leap fifth month") << *Lunar::dayIn({5, true, 5}, 2028) << "初五";
    QTest::newRow("outside the tables") << QDate(2150, 1, 1) << "";
}

void LunarEntryTest::calendarCaptions()
{
    QFETCH(QDate, day);
    QFETCH(QString, caption);
    QCOMPARE(LunarCalendarWidget::lunarCaptionOf(day), caption);
}

void LunarEntryTest::pickerTooltipGivesTheLunarDate()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    for (const char *name : {"DTPicker1", "DTPicker2"}) {
        auto *picker = control<QDateEdit>(w, name);
        QVERIFY(qobject_cast<LunarCalendarWidget *>(picker->calendarWidget()));
        picker->setDate(QDate(2025, 10, 6));
        QCOMPARE(picker->toolTip(), QStringLiteral("农历八月十五 中秋"));
        picker->setDate(QDate(2025, 7, 26));
        QCOMPARE(picker->toolTip(), QStringLiteral("农历闰六月初二"));
    }
}

void LunarEntryTest::festivalsAreAddedOnce()
{
    MainWindowFixture f;
    QVERIFY(ScheduleFile(f.folder.path()).rewriteAll({{"农历正月初一", "08:00", "春节", "提早三天"}}).ok());
    f.open();
    Program &program = f.program();
    QAction *item = program.mainWindow().recordMenu().action(RecordMenu::Item::AddFestivals);
    QCOMPARE(item->text(), QStringLiteral("添加传统节日..."));
    const QList<QAction *> items = program.mainWindow().recordMenu().menu()->actions();
    QCOMPARE(items.indexOf(item),
             items.indexOf(program.mainWindow().recordMenu().action(RecordMenu::Item::ImportCalendar)) + 1);

    program.festivalCommands().chooseFestivals();
    FestivalsDialog *dialog = program.festivalCommands().dialog();
    QVERIFY(dialog);
    QVERIFY(!control<QCheckBox>(*dialog, "春节")->isEnabled());
    control<QCheckBox>(*dialog, "中秋")->setChecked(true);
    control<QCheckBox>(*dialog, "除夕")->setChecked(true);
    QCOMPARE(dialog->chosen(), (QStringList{"中秋", "除夕"}));
    control<QPushButton>(*dialog, "确定")->click();
    const QList<ScheduleRecord> expected{{"农历正月初一", "08:00", "春节", "提早三天"},
                                         {"农历八月十五", "08:00", "中秋", "指定那天"},
                                         {"农历腊月三十", "08:00", "除夕", "指定那天"}};
    QCOMPARE(stored(f), expected);
    // Chosen again: nothing is added twice.
    program.festivalCommands().addFestivals({"春节", "中秋", "除夕"});
    QCOMPARE(stored(f), expected);
    QVERIFY(f.dialogs.messages.isEmpty());
}

// The record menu opens only over a row: with no file yet, the tray menu
// offers the festivals, and the main window shows what they add.
void LunarEntryTest::festivalsFromTheTrayToAnEmptyList()
{
    MainWindowFixture f;
    f.open();
    Program &program = f.program();
    QAction *item = program.trayMenu()->findChild<QAction *>(QStringLiteral("托盘传统节日"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(program.mainWindow().isVisible());
    FestivalsDialog *dialog = program.festivalCommands().dialog();
    QVERIFY(dialog);
    control<QCheckBox>(*dialog, "端午")->setChecked(true);
    control<QPushButton>(*dialog, "确定")->click();
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{"农历五月初五", "08:00", "端午", "指定那天"}}));
    QCOMPARE(program.store().recordGrid().text(1, 2), QStringLiteral("端午"));
}

// An import of the same festival items holds the data file's lock when 确定
// is pressed: what is missing is decided once the lock is ours, from the file
// as the import left it, so every festival is stored once.
void LunarEntryTest::festivalsAnImportAddsMeanwhileAreStoredOnce()
{
    MainWindowFixture f;
    f.open();
    Program &program = f.program();
    const QList<ScheduleRecord> festivals{{"农历八月十五", "08:00", "中秋", "指定那天"},
                                          {"农历腊月三十", "08:00", "除夕", "指定那天"}};
    std::promise<void> locked;
    bool imported = false;
    std::thread importing([&] {
        const DataFileLock lock(f.folder.path());
        locked.set_value();
        // Long enough that the command waits for the lock while the import writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        imported = ScheduleFile(f.folder.path()).appendRecords(lock, festivals).ok();
    });
    locked.get_future().wait();
    program.festivalCommands().addFestivals({"中秋", "除夕"});
    importing.join();
    QVERIFY(imported);
    QCOMPARE(stored(f), festivals);
    QVERIFY(f.dialogs.messages.isEmpty());
}

QTEST_MAIN(LunarEntryTest)
#include "test_lunar_entry.moc"
