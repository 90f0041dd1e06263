// Saving from the entry form when the disk fails in the middle of the append.
// The process runs with the fault shim preloaded: every fsync and ftruncate of
// the data file fails, so a line that reached the file cannot be taken back.
#include "RecordCommandsFixture.h"
#include "TestSkips.h"
#include "ui/main/DropDownBox.h"

#include <QTabWidget>
#include <dlfcn.h>

class EntryWriteFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void recordThatMayBeStoredIsToldAndReadBack();
};

// The user learns that the record may be stored, and the grid is read again
// from the file with every record, so it shows what the file holds.
void EntryWriteFaultsTest::recordThatMayBeStoredIsToldAndReadBack()
{
    // A sanitizer's runtime may keep the shim out; the plain build runs this case.
    if (!dlsym(RTLD_DEFAULT, "failshim_loaded") && dlsym(RTLD_DEFAULT, "__asan_init"))
        TAVREL_SKIP("the fault shim cannot be preloaded into this sanitizer build");
    if (!dlsym(RTLD_DEFAULT, "failshim_loaded"))
        TAVREL_SKIP_OR_FAIL_IN_CI("the fault shim is not preloaded (run through ctest)");
    RecordCommandsFixture f;
    const ScheduleRecord earlier{"05-12", "08:30", "交季度报表", "指定那天"};
    MainWindow &w = f.openWith(RecordCommandsFixture::bytesOf({earlier}), QStringLiteral("当天"));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1); // 05-12 is not listed on 05-16

    w.applyDateKind(1);
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("09:30"));
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("磁盘出错时保存"));
    control<QComboBox>(w, "Combo2")->setEditText(QStringLiteral("指定那天"));
    control<QPushButton>(w, "Command3")->click();

    const ScheduleRecord saved{"每天", "09:30", "磁盘出错时保存", "指定那天"};
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].title, QStringLiteral("提示"));
    QVERIFY2(f.dialogs.messages[1].text.contains(QStringLiteral("可能已经保存")),
             qPrintable(f.dialogs.messages[1].text));
    QVERIFY(!f.dialogs.messages[1].text.contains(QStringLiteral("未能保存")));
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf({earlier, saved}));
    QCOMPARE(f.program().store().recordGrid().records(), (QList<ScheduleRecord>{earlier, saved}));
    QVERIFY(f.program().store().listsEveryRecord());
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("全部"));
}

TAVREL_TEST_MAIN(EntryWriteFaultsTest)
#include "test_entry_write_faults.moc"
