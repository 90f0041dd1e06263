// 导入放假安排... when the disk fills while the kept years are written: the one
// reporter names the file, the file and the calendar stay as they were.
#include "RecordCommandsFixture.h"
#include "core/rules/HolidayCalendar.h"
#include "ui/commands/HolidayCommands.h"

class HolidayImportFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void failedWriteIsReportedAndChangesNothing();
};

void HolidayImportFaultsTest::failedWriteIsReportedAndChangesNothing()
{
    RecordCommandsFixture f;
    f.open();
    QTemporaryDir from;
    const QString source = from.filePath(QStringLiteral("2027.json"));
    QVERIFY(RecordCommandsFixture::writeBytes(
        source, R"({"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true}]})"));
    f.dialogs.openChoices.enqueue(source);
    f.program().holidayCommands().importHolidays();
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QString text = f.dialogs.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("Tavrel-holidays.json")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("放假安排没有导入")), qPrintable(text));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QVERIFY(!QFile::exists(f.path(QStringLiteral("Tavrel-holidays.json"))));
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));
}

QTEST_MAIN(HolidayImportFaultsTest)
#include "test_holiday_import_faults.moc"
