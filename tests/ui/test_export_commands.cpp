/*
 * Exercises the main window's export commands against fake services: shell openings, clipboard and
 * dialogs are recorded, not done. Table printing writes ~temp.csv in the data folder at once, then
 * Timer3 opens it on its second tick. The opening delay's tick count is shared with the reminder
 * window's hand-over. The colour chart and chart copy draw a red-titled chart as a BMP in the temp
 * folder or onto the clipboard. Saving offers a dialog in 表格图像 for a black-titled chart or a copy
 * of the table export. Charts are refused past 30 grid rows, header row included. The grid menu
 * copies one cell or exports the stored items as an .ics file.
 */
#include "MainWindowFixture.h"
#include "calendar/CalendarExport.h"
#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleFile.h"
#include "core/rules/ChartLimits.h"
#include "core/rules/OutputNames.h"
#include "output/ChartPicture.h"
#include "ui/commands/ExportCommands.h"
#include "ui/common/DocumentOpening.h"
#include "ui/main/RecordMenu.h"

#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

// The chart background; white pixels are skipped when ink is counted.
const QRgb kWhite = qRgb(255, 255, 255);

// Dereferences the encoder's result, for texts known to be encodable.
QByteArray gbk(const QString &text)
{
    return *Gbk::encode(text);
}

// Lines 1 to 3 of "~temp.csv" for the fixture's day, Friday 16 May 2025.
QByteArray head(const QString &period)
{
    return gbk(period + QStringLiteral(",,T  a  v  r  e  l,2025-5-16  星期五\r\n")) + QByteArray(70, ' ') + "\r\n" +
           gbk(QStringLiteral("  日 期  , 时 间  ,          T a v r e l            ,提示设定,备注\r\n"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Dates follow i % 28 + 1, so record 1 is 05-02, record 3 is 05-04, record 27 is 05-28 and record
// 28 wraps to 05-01. Summaries are 第1项, 第2项 and so on.
QList<ScheduleRecord> numberedRecords(int count)
{
    QList<ScheduleRecord> records;
    for (int i = 1; i <= count; ++i)
        records.append({QStringLiteral("05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("09:00"),
                        QStringLiteral("第%1项").arg(i), QStringLiteral("当天提示")});
    return records;
}

// The title band of a chart (above the grid image): how many pixels are red
// ink and how many black or grey ink.
struct TitleInk {
    // Counts of red pixels and of black or dark grey pixels in the title band.
    int red = 0;
    int dark = 0;
};

TitleInk titleInk(const QImage &chart)
{
    TitleInk ink;
    // Scans only the rows above the grid image, bounded by the image height.
    for (int y = 0; y < chartPixels(kChartGridTop) && y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            const QRgb p = chart.pixel(x, y);
            if (p == kWhite)
                continue;
            // Red means red exceeds green by more than 60 with green equal to blue, as in
            // (255,120,120). Dark means red is below 100 with the channels within 8 of each other,
            // as in (40,40,40). A mid grey like (128,128,128) counts as neither.
            if (qRed(p) > qGreen(p) + 60 && qGreen(p) == qBlue(p))
                ++ink.red;
            else if (qRed(p) < 100 && qAbs(qRed(p) - qGreen(p)) < 8 && qAbs(qGreen(p) - qBlue(p)) < 8)
                ++ink.dark;
        }
    }
    return ink;
}

bool hasRedTitle(const QImage &chart)
{
    const TitleInk ink = titleInk(chart);
    // More than 20 red pixels and not one dark pixel. Any black in the title fails it, and
    // hasBlackTitle is the mirror case.
    return ink.red > 20 && ink.dark == 0;
}

bool hasBlackTitle(const QImage &chart)
{
    const TitleInk ink = titleInk(chart);
    return ink.dark > 20 && ink.red == 0;
}

// The size the chart of the window's grid has, in pixels.
QSize chartSize(MainWindowFixture &f, const QString &period)
{
    // The expected size comes from the same geometry the chart is drawn by: the window's grid, the
    // view's measures and the title for 16 May and the period.
    const ChartGeometry g =
        chartGeometry(f.program().store().recordGrid(), control<GridView>(*f.window, "MSFlexGrid1")->measures(),
                      chartTitle(QDate(2025, 5, 16), period));
    return {chartPixels(g.surfaceWidth()), chartPixels(g.surfaceHeight())};
}

// A main window whose grid lists the records stored, after a query for the period.
struct ExportFixture : MainWindowFixture {
    MainWindow &openWith(const QList<ScheduleRecord> &records, const QString &period = QStringLiteral("全部"))
    {
        // An empty list writes no data file at all. Otherwise the records go through a full
        // rewrite, and the test stops if that fails.
        if (!records.isEmpty() && !ScheduleFile(folder.path()).rewriteAll(records).ok())
            qFatal("cannot store the records");
        MainWindow &w = open();
        // The period is typed before the query, so Command1 lists only the records falling in it.
        // With no records the grid keeps its start state.
        control<QComboBox>(w, "Combo1")->setEditText(period);
        if (!records.isEmpty())
            control<QPushButton>(w, "Command1")->click();
        return w;
    }
    ExportCommands &commands() { return program().exportCommands(); }
    QTimer &timer3() { return *control<QTimer>(program(), "Timer3"); }
    // The opening delay's tick count, as text, shared by the table opening and the reminder
    // hand-over.
    QString counter() { return QString::number(program().openingDelay().ticks); }
    QString tableExport() const { return path(QStringLiteral("~temp.csv")); }
    QString chartFolder() const { return path(QStringLiteral("表格图像")); }
    void selectRows(int first, int last) { control<GridView>(*window, "MSFlexGrid1")->selectRows(first, last); }
};

} // namespace

class ExportCommandsTest : public QObject {
    Q_OBJECT
private slots:

    // 表格打印 and Timer3.
    void tableExportBytes_data();
    void tableExportBytes();
    void openingWaitsForTheSecondTick();
    void secondExportWhilePendingOpensOnceWithItsContent();
    void counterIsSharedWithTheReminderTimer();
    void failedExportIsToldAndOpensNothing();
    void failedExportCancelsAPendingOpening();

    // 彩色图表.
    void colourChartWrittenAndOpened_data();
    void colourChartWrittenAndOpened();
    void chartsRefuseMoreThan30Rows();
    void chartFileFailuresAreTold();

    // 复制表 and 上传表格.
    void copyChartPutsARedChartOnTheClipboard();
    void saveFlow_data();
    void saveFlow();
    void saveWritesTheChartDrawnNotTheClipboard();
    void saveCancelledWritesNothing();
    void saveFailuresAreTold_data();
    void saveFailuresAreTold();
    void renamedTargetIsReplacedOnlyWhenAllowed();

    // 复制工作 and 复制日期.
    void copyCellOfOneRow_data();
    void copyCellOfOneRow();

    // 导出日历.
    void calendarExportWritesEveryStoredItem();
};

// From the five stored records on Friday 16 May, the 当天 query keeps 05-16, 每天 and 每周5, and drops
// 05-17 and 每周1. Each line ends with an empty 备注 cell. The comma in 打卡,签到 is written as it stands,
// making two cells.
void ExportCommandsTest::tableExportBytes_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QList<ScheduleRecord>>("stored");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("header only") << QStringLiteral("全部") << QList<ScheduleRecord>{} << head(QStringLiteral("全部"));
    // 当天 lists what falls on Friday 16 May, in file order; a comma in the
    // summary is written as it stands and splits the cell.
    const QList<ScheduleRecord> stored{{"05-16", "09:00", "交季度报表", "当天提示"},
                                       {"05-17", "10:00", "明天的会", "当天提示"},
                                       {"每天", "17:30", "打卡,签到", "当天提示"},
                                       {"每周5", "08:00", "周五例会", "提早一天"},
                                       {"每周1", "14:00", "周一汇报", "当天提示"}};
    QTest::newRow("当天 query") << QStringLiteral("当天") << stored
                                << head(QStringLiteral("当天")) +
                                       gbk(QStringLiteral("05-16,09:00,交季度报表,当天提示,\r\n"
                                                          "每天,17:30,打卡,签到,当天提示,\r\n"
                                                          "每周5,08:00,周五例会,提早一天,\r\n"));
}

void ExportCommandsTest::tableExportBytes()
{
    QFETCH(QString, period);
    QFETCH(QList<ScheduleRecord>, stored);
    QFETCH(QByteArray, bytes);
    ExportFixture f;
    MainWindow &w = f.openWith(stored, period);
    // The file is written at once, but the opening only waits on Timer3: nothing is opened and no
    // message shown.
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(fileBytes(f.tableExport()), bytes);
    QVERIFY(f.timer3().isActive());
    QVERIFY(f.shell.opened.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void ExportCommandsTest::openingWaitsForTheSecondTick()
{
    ExportFixture f;
    f.openWith({});
    f.commands().exportTable();
    // At 500 ms a tick, the table opens on the second tick, so about a second after the export.
    QCOMPARE(f.timer3().interval(), 500);
    f.commands().tickTableOpening();
    QCOMPARE(f.counter(), QStringLiteral("1"));
    QVERIFY(f.shell.opened.isEmpty());
    QVERIFY(f.timer3().isActive());
    f.commands().tickTableOpening();
    QCOMPARE(f.shell.opened.size(), 1);
    QCOMPARE(f.shell.opened[0].first, f.tableExport());
    QCOMPARE(f.shell.opened[0].second, Shell::Show::Maximised);
    QCOMPARE(f.counter(), QStringLiteral("0"));
    QVERIFY(!f.timer3().isActive());
    // The opener finds no spreadsheet program only after a while: told then.
    QVERIFY(f.dialogs.messages.isEmpty());
    // Reports that opening request 0 failed. Only then is the not-opened message shown, naming the
    // file.
    f.shell.answer(0, false);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, documentNotOpenedText(f.tableExport()));
}

void ExportCommandsTest::secondExportWhilePendingOpensOnceWithItsContent()
{
    ExportFixture f;
    MainWindow &w = f.openWith({});
    f.commands().exportTable();
    f.commands().tickTableOpening();
    // The period is changed without a new query, and the export heading follows it. The export
    // reads the period box when it runs.
    control<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("本周"));
    // A second export while the opening is pending rewrites the file but keeps the tick count, so
    // the very next tick opens once with the new content.
    f.commands().exportTable();
    QVERIFY(f.shell.opened.isEmpty());
    f.commands().tickTableOpening();
    QCOMPARE(f.shell.opened.size(), 1);
    QVERIFY(!f.timer3().isActive());
    QCOMPARE(fileBytes(f.tableExport()), head(QStringLiteral("本周")));
}

void ExportCommandsTest::counterIsSharedWithTheReminderTimer()
{
    ExportFixture f;
    f.openWith({});
    // The reminder window's deferred step is pending with one tick counted.
    f.program().tickReminderHandOver();
    QCOMPARE(f.counter(), QStringLiteral("1"));
    f.commands().exportTable();
    // Its tick finds the count already past 1: the table opens at once.
    f.commands().tickTableOpening();
    QCOMPARE(f.shell.opened.size(), 1);
    QCOMPARE(f.counter(), QStringLiteral("0"));
    // ... and the reminder window waits its three ticks anew.
    f.program().tickReminderHandOver();
    f.program().tickReminderHandOver();
    QVERIFY(!f.program().reminderWindow());
    f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
}

void ExportCommandsTest::failedExportIsToldAndOpensNothing()
{
    ExportFixture f;
    f.openWith({});
    // A folder in the way: the file cannot be replaced.
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("~temp.csv")));
    f.commands().exportTable();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QVERIFY(f.dialogs.messages[0].text.contains(f.tableExport()));
    QVERIFY(!f.timer3().isActive());
    QCOMPARE(f.counter(), QStringLiteral("0"));
    QVERIFY(f.shell.opened.isEmpty());
}

void ExportCommandsTest::failedExportCancelsAPendingOpening()
{
    ExportFixture f;
    f.openWith({});
    f.commands().exportTable();
    f.commands().tickTableOpening();
    // The export file is swapped for a folder while an opening is pending, so the next export
    // fails.
    QVERIFY(QFile::remove(f.tableExport()));
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("~temp.csv")));
    // The box is open while timers still tick: nothing may open meanwhile.
    f.dialogs.onMessage = [&f] { QVERIFY(!f.timer3().isActive()); };
    f.commands().exportTable();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(!f.timer3().isActive());
    QCOMPARE(f.counter(), QStringLiteral("0"));
    QVERIFY(f.shell.opened.isEmpty());
}

// 29 records plus the header make 30 rows, the most a chart allows. The file name is the month-day
// without leading zeros plus the period. Slashes become underscores: a/../b gives 5-16a_.._b.bmp,
// and /.. gives 5-16_.. followed by .bmp.
void ExportCommandsTest::colourChartWrittenAndOpened_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("30 rows") << 29 << QStringLiteral("全部") << QStringLiteral("5-16全部.bmp");
    QTest::newRow("header only") << 0 << QStringLiteral("本月") << QStringLiteral("5-16本月.bmp");
    // Typed period texts stay one plain name inside the temporary folder.
    QTest::newRow("separator") << 0 << QStringLiteral("a/../b") << QStringLiteral("5-16a_.._b.bmp");
    QTest::newRow("parent") << 0 << QStringLiteral("/..") << QStringLiteral("5-16_...bmp");
}

void ExportCommandsTest::colourChartWrittenAndOpened()
{
    QFETCH(int, records);
    QFETCH(QString, period);
    QFETCH(QString, fileName);
    ExportFixture f;
    MainWindow &w = f.openWith(numberedRecords(records), period);
    QCOMPARE(f.program().store().recordGrid().rowCount(), records + 1);
    control<QPushButton>(w, "Command4")->click();
    const QString chartFile = f.temp.filePath(fileName);
    QCOMPARE(f.commands().chartPictureFile(), chartFile);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.shell.opened.size(), 1);
    QCOMPARE(f.shell.opened[0].first, chartFile);
    QCOMPARE(f.shell.opened[0].second, Shell::Show::Maximised);
    // "BM" is the BMP file signature.
    QVERIFY(fileBytes(chartFile).startsWith("BM"));
    const QImage chart(chartFile, "BMP");
    QCOMPARE(chart.size(), chartSize(f, period));
    QVERIFY(hasRedTitle(chart));
    // Only the chart landed in the temporary folder.
    QCOMPARE(QDir(f.temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{fileName});
}

void ExportCommandsTest::chartsRefuseMoreThan30Rows()
{
    ExportFixture f;
    // 30 records plus the header give 31 rows. Both chart commands refuse with an information
    // message, and nothing is written, opened or copied.
    f.openWith(numberedRecords(30));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 31);
    f.commands().showColourChart();
    f.commands().copyChart();
    QCOMPARE(f.dialogs.messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(f.dialogs.messages[i].title, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.messages[i].icon, Dialogs::Icon::Information);
    }
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("表行数超出30行，请选择正常表格打印"));
    QCOMPARE(f.dialogs.messages[1].text, QStringLiteral("表行数超出30行，请选择保存为表格形式(*.csv)"));
    QVERIFY(QDir(f.temp.path()).isEmpty());
    QVERIFY(f.shell.opened.isEmpty());
    QCOMPARE(f.clipboard.imagesSet, 0);
}

void ExportCommandsTest::chartFileFailuresAreTold()
{
    {
        ExportFixture f;
        f.openWith({});
        // A folder named like the chart file blocks writing it; the error names the file.
        QVERIFY(QDir(f.temp.path()).mkdir(QStringLiteral("5-16全部.bmp")));
        f.commands().showColourChart();
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("5-16全部.bmp")));
        QVERIFY(f.shell.opened.isEmpty());
    }
    {
        // No temporary folder: told, nothing written or opened.
        ExportFixture f;
        Services services = f.services();
        // Empty temp folder services are passed straight to open, since openWith would use the
        // defaults.
        services.tempFolder.clear();
        f.open(services);
        f.commands().showColourChart();
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
        QVERIFY(f.shell.opened.isEmpty());
    }
}

// The copied chart has the red title and the window grid's size, and nothing is written to the
// temp folder.
void ExportCommandsTest::copyChartPutsARedChartOnTheClipboard()
{
    ExportFixture f;
    f.openWith(numberedRecords(29));
    f.commands().copyChart();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.clipboard.imagesSet, 1);
    QCOMPARE(f.clipboard.image.size(), chartSize(f, QStringLiteral("全部")));
    QVERIFY(hasRedTitle(f.clipboard.image));
    // Nothing is written for a copy.
    QVERIFY(QDir(f.temp.path()).isEmpty());
}

// Save cases with the picture filter: report.txt has its extension replaced, giving report.bmp,
// while a.jpeg keeps its own and gets .bmp added. With the table filter, report.txt becomes
// report.csv. Past 30 rows the table is the only filter, so index 0 means the table.
void ExportCommandsTest::saveFlow_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("exportFirst");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("image");

    // Up to 30 rows both types are offered; the first is the picture.
    QTest::newRow("image, default name") << 29 << false << 0 << QStringLiteral("Tavrel5月16日全部")
                                         << QStringLiteral("Tavrel5月16日全部.bmp") << true;
    QTest::newRow("image, .txt replaced")
        << 2 << false << 0 << QStringLiteral("report.txt") << QStringLiteral("report.bmp") << true;
    QTest::newRow("image, .jpeg kept") << 2 << false << 0 << QStringLiteral("a.jpeg") << QStringLiteral("a.jpeg.bmp")
                                       << true;
    QTest::newRow("table, 30 rows") << 29 << true << 1 << QStringLiteral("report.txt") << QStringLiteral("report.csv")
                                    << false;
    // Beyond 30 rows only the table is offered, as the first entry.
    QTest::newRow("table, 31 rows") << 30 << true << 0 << QStringLiteral("Tavrel5月16日全部")
                                    << QStringLiteral("Tavrel5月16日全部.csv") << false;
}

void ExportCommandsTest::saveFlow()
{
    QFETCH(int, records);
    QFETCH(bool, exportFirst);
    QFETCH(int, filterIndex);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, image);
    ExportFixture f;
    f.openWith(numberedRecords(records));
    // A table save copies ~temp.csv, so the export has to exist first.
    if (exportFirst)
        f.commands().exportTable();
    // The chart folder does not exist before the save; saving creates it.
    QVERIFY(!QFileInfo::exists(f.chartFolder()));
    f.dialogs.saveChoices.enqueue({QDir(f.chartFolder()).filePath(chosen), filterIndex});
    f.commands().saveChart();

    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(QFileInfo(f.chartFolder()).isDir());
    QCOMPARE(f.dialogs.saveRequests.size(), 1);
    const SaveRequest &request = f.dialogs.saveRequests[0];
    QCOMPARE(request.title, QStringLiteral("保存到..."));
    QCOMPARE(request.folder, f.chartFolder());
    QCOMPARE(request.fileName, QStringLiteral("Tavrel5月16日全部"));
    // The grid has records + 1 rows, so 29 records allow both types and 30 allow only the table.
    const bool bothTypes = records + 1 <= 30;
    QCOMPARE(request.filters, bothTypes ? (QStringList{QStringLiteral("图像(*.bmp) (*.bmp *.csv)"),
                                                       QStringLiteral("表格(* .csv) (*.csv *.bmp)")})
                                        : QStringList{QStringLiteral("表格(* .csv) (*.csv)")});
    // The black chart is on the clipboard whenever it could be drawn.
    QCOMPARE(f.clipboard.imagesSet, bothTypes ? 1 : 0);
    if (bothTypes)
        QVERIFY(hasBlackTitle(f.clipboard.image));

    QCOMPARE(QDir(f.chartFolder()).entryList(QDir::Files), QStringList{written});
    const QString target = QDir(f.chartFolder()).filePath(written);
    if (image) {
        const QImage saved(target, "BMP");
        QCOMPARE(saved.size(), chartSize(f, QStringLiteral("全部")));
        QVERIFY(hasBlackTitle(saved));
    } else {
        // A saved table is a byte copy of the current table export.
        QCOMPARE(fileBytes(target), fileBytes(f.tableExport()));
        QVERIFY(fileBytes(target).startsWith(head(QStringLiteral("全部"))));
    }
}

void ExportCommandsTest::saveWritesTheChartDrawnNotTheClipboard()
{
    ExportFixture f;
    f.openWith(numberedRecords(3));
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::red);
    // Another program takes the clipboard while the dialog is open.
    f.dialogs.onSaveFile = [&f, &other] { f.clipboard.setImage(other); };
    f.dialogs.saveChoices.enqueue({QDir(f.chartFolder()).filePath(QStringLiteral("chart")), 0});
    f.commands().saveChart();
    const QImage saved(QDir(f.chartFolder()).filePath(QStringLiteral("chart.bmp")), "BMP");
    QCOMPARE(saved.size(), chartSize(f, QStringLiteral("全部")));
    QVERIFY(hasBlackTitle(saved));
}

void ExportCommandsTest::saveCancelledWritesNothing()
{
    ExportFixture f;
    f.openWith(numberedRecords(3));
    // The first save has no queued choice, which the test double treats as cancelled; the second
    // returns an empty name. Neither writes a file nor shows a message.
    f.commands().saveChart(); // the double cancels
    f.dialogs.saveChoices.enqueue({QString(), 0});
    f.commands().saveChart(); // an empty name
    QCOMPARE(f.dialogs.saveRequests.size(), 2);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(QDir(f.chartFolder()).isEmpty());
    // The chart drawn stays on the clipboard.
    QVERIFY(hasBlackTitle(f.clipboard.image));
}

void ExportCommandsTest::saveFailuresAreTold_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("toldAbout");

    // Each row is a fault and the name the error must mention. "no export" sets nothing up, so
    // ~temp.csv is simply absent.
    QTest::newRow("table before any export") << "no export" << 1 << "~temp.csv";
    QTest::newRow("table export unreadable") << "export is a folder" << 1 << "~temp.csv";
    QTest::newRow("image not writable") << "target is a folder" << 0 << "chart.bmp";
    QTest::newRow("table not writable") << "target is a folder" << 1 << "chart.csv";
    QTest::newRow("chart folder not creatable") << "folder is a file" << 0 << "表格图像";
}

void ExportCommandsTest::saveFailuresAreTold()
{
    QFETCH(QString, fault);
    QFETCH(int, filterIndex);
    QFETCH(QString, toldAbout);
    ExportFixture f;
    f.openWith(numberedRecords(3));
    QDir folder(f.folder.path());
    if (fault == QLatin1String("export is a folder")) {
        QVERIFY(folder.mkdir(QStringLiteral("~temp.csv")));
    } else if (fault == QLatin1String("target is a folder")) {
        // The export exists, but folders sit at both target paths, so writing either type fails.
        f.commands().exportTable();
        QVERIFY(folder.mkpath(QStringLiteral("表格图像/chart.bmp")));
        QVERIFY(folder.mkpath(QStringLiteral("表格图像/chart.csv")));
    } else if (fault == QLatin1String("folder is a file")) {
        // A plain file at the chart folder's path keeps the folder from being made.
        QFile file(f.chartFolder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Named with its extension: no question about replacing comes first.
    const QString chosen = filterIndex == 0 ? QStringLiteral("chart.bmp") : QStringLiteral("chart.csv");
    f.dialogs.saveChoices.enqueue({QDir(f.chartFolder()).filePath(chosen), filterIndex});
    f.commands().saveChart();
    // The folder fault gives two messages; the first names the folder.
    QCOMPARE(f.dialogs.messages.size(), fault == QLatin1String("folder is a file") ? 2 : 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QVERIFY2(f.dialogs.messages[0].text.contains(toldAbout), qPrintable(f.dialogs.messages[0].text));
    // The dialog is still offered after a folder that could not be made.
    QCOMPARE(f.dialogs.saveRequests.size(), 1);
}

void ExportCommandsTest::renamedTargetIsReplacedOnlyWhenAllowed()
{
    ExportFixture f;
    f.openWith(numberedRecords(3));
    QVERIFY(QDir().mkpath(f.chartFolder()));
    const QString existing = QDir(f.chartFolder()).filePath(QStringLiteral("report.bmp"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    file.close();
    // Picture filter with a .txt name, so the target becomes report.bmp, which already exists.
    const SaveChoice choice{QDir(f.chartFolder()).filePath(QStringLiteral("report.txt")), 0};

    f.dialogs.saveChoices.enqueue(choice);
    // The replace question is a Yes/No box naming report.bmp. Cancel leaves the old bytes, and a
    // later Ok answer overwrites them with a BMP.
    f.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
    f.commands().saveChart();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("report.bmp")));
    QCOMPARE(fileBytes(existing), QByteArray("old"));

    f.dialogs.saveChoices.enqueue(choice);
    f.dialogs.answers.enqueue(Dialogs::Answer::Ok);
    f.commands().saveChart();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QVERIFY(fileBytes(existing).startsWith("BM"));
}

void ExportCommandsTest::copyCellOfOneRow_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("copied"); // empty: refused with the message

    // Row 2 holds 第2项, and row 3 is record 3 dated 05-04. Selections spanning rows, in either
    // direction, and the header row are refused with the one-row message and leave the clipboard
    // untouched.
    QTest::newRow("work item") << 2 << 2 << false << QStringLiteral("第2项");
    QTest::newRow("date") << 3 << 3 << true << QStringLiteral("05-04");
    QTest::newRow("several rows") << 1 << 2 << false << QString();
    QTest::newRow("several rows upwards") << 3 << 2 << true << QString();
    QTest::newRow("header row") << 0 << 0 << true << QString();
}

void ExportCommandsTest::copyCellOfOneRow()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, date);
    QFETCH(QString, copied);
    ExportFixture f;
    f.openWith(numberedRecords(3));
    f.selectRows(first, last);
    // The menu items are found by object name, as the grid's menu sets them.
    QAction *item = date ? f.window->findChild<QAction *>(QStringLiteral("复制日期"))
                         : f.window->findChild<QAction *>(QStringLiteral("复制工作"));
    QVERIFY(item);
    item->trigger();
    if (copied.isEmpty()) {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("请选定要复制的“一行”"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Information);
        QCOMPARE(f.clipboard.textsSet, 0);
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.clipboard.text, copied);
    }
}

// The last item of the grid's menu, after "返回": the file's items, not only the
// rows a query for one day shows, under the name chosen with ".ics" added; a
// cancelled dialog writes nothing.
void ExportCommandsTest::calendarExportWritesEveryStoredItem()
{
    ExportFixture f;
    const QList<ScheduleRecord> stored{{"05-16", "09:00", "今天的事", "提早一天"},
                                       {"每周1", "10:00", "周一例会", "指定那天"},
                                       {"04-01", "08:00", "已做完", "工作完成"}};
    // Under 当天 the grid lists one of the three stored items, but the export must cover the file's
    // items.
    MainWindow &w = f.openWith(stored, QStringLiteral("当天"));
    QCOMPARE(f.program().store().recordGrid().recordCount(), 1);
    const QList<QAction *> items = control<QMenu>(w, "cj")->actions();
    const qsizetype at = items.indexOf(f.program().mainWindow().recordMenu().action(RecordMenu::Item::ExportCalendar));
    // The export item sits at least two entries down, with 返回 two entries above it.
    QVERIFY(at >= 2);
    QCOMPARE(items.at(at)->objectName(), QStringLiteral("导出日历"));
    QCOMPARE(items.at(at)->text(), QStringLiteral("导出日历(.ics)..."));
    QCOMPARE(items.at(at - 2)->text(), QStringLiteral("返回"));

    // An empty choice is a cancelled dialog: only the calendar filter was offered, and nothing is
    // told or written.
    f.dialogs.saveChoices.enqueue(SaveChoice{});
    items.at(at)->trigger();
    QCOMPARE(f.dialogs.saveRequests.size(), 1);
    QCOMPARE(f.dialogs.saveRequests[0].filters, QStringList{kCalendarFilter});
    QVERIFY(f.dialogs.messages.isEmpty());

    const QString chosen = f.path(QStringLiteral("我的日历"));
    f.dialogs.saveChoices.enqueue(SaveChoice{chosen, 0});
    items.at(at)->trigger();
    // The chosen name has no extension, so .ics is appended.
    const QByteArray written = fileBytes(chosen + QStringLiteral(".ics"));
    QCOMPARE(written, calendarOf(stored, f.clock.now().date(), f.clock.now()).bytes);
    // Three stored items give two events. The message reports 2 exported and 1 marked 工作完成.
    QCOMPARE(written.count("BEGIN:VEVENT"), 2);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.contains(QStringLiteral("已把 2 条Tavrel记录导出")),
             qPrintable(f.dialogs.messages[0].text));
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("1 条已标记“工作完成”")));
}

QTEST_MAIN(ExportCommandsTest)
#include "test_export_commands.moc"
