// Changing an item when the disk fails during the rewrite. The process runs
// with the fault shim preloaded: every fsync of the temporary file fails, so
// the data file is never replaced.
#include "EditDialogDriver.h"
#include "TestSkips.h"

#include <dlfcn.h>

class EditWriteFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void failedRewriteIsToldAndChangesNothing();
};

void EditWriteFaultsTest::failedRewriteIsToldAndChangesNothing()
{
    if (!dlsym(RTLD_DEFAULT, "failshim_loaded"))
        TAVREL_SKIP_OR_FAIL_IN_CI("the fault shim is not preloaded (run through ctest)");
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    EditDialogDriver::changeTime(f.program(), 2, QStringLiteral("10:00"));

    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    const QString &text = f.dialogs.messages[0].text;
    QVERIFY2(text.contains(f.dataPath()) || text.contains(kTempFileName), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("未修改；文件和窗口内容都保持原样")), qPrintable(text));
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
    // The store still knows the file: once the disk works, the change is made.
    QVERIFY(f.program().store().listsEveryRecord());
}

TAVREL_TEST_MAIN(EditWriteFaultsTest)
#include "test_edit_write_faults.moc"
