#include "RecordCommandsFixture.h"
#include "core/DeleteRules.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "ui/DeleteCommands.h"
#include "ui/DeleteWindow.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

// The sample records without those at the given 1-based rows.
QByteArray sampleWithout(std::initializer_list<int> rows)
{
    QList<ScheduleRecord> kept;
    const QList<ScheduleRecord> all = RecordCommandsFixture::sampleRecords();
    for (int i = 0; i < all.size(); ++i)
        if (std::find(rows.begin(), rows.end(), i + 1) == rows.end())
            kept.append(all[i]);
    return RecordCommandsFixture::bytesOf(kept);
}

// The next control after `from` that the Tab key reaches.
QWidget *nextByTab(QWidget *from)
{
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

class DeleteWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyBelowTheTitleRow_data();
    void opensOnlyBelowTheTitleRow();
    void windowAsDesigned();
    void listsTheRowsConcerned_data();
    void listsTheRowsConcerned();
    void deletesRowsThreeToFiveTopDown();
    void upwardSelectionDeletesNothing();
    void titleRowIsNeverDeleted();
    void deletingTheOnlyRecordLeavesAnEmptyFile();
    void password_data();
    void password();
    void passwordPrefixIsASetting();
    void wrongPasswordSelectsTheWholeText();
    void timerStopsWhileTheListHasTheFocus();
    void tickRefreshesListAndMinute();
    void secondDeleteOnlyRaisesTheWindow();
    void cancelEscAndCloseBoxChangeNothing_data();
    void cancelEscAndCloseBoxChangeNothing();
    void enterConfirms();
    void refusals_data();
    void refusals();
    void failedReplaceLeavesGridAndFile();

private:
    static day2 *openDeletion(RecordCommandsFixture &f, int row, int rowSel);
    static DeleteCommands &commands(RecordCommandsFixture &f)
    {
        return *control<DeleteCommands>(*f.window, "DeleteCommands");
    }
    static void confirm(day2 &window, const QString &password)
    {
        window.txtPassword->setText(password);
        window.cmdOK->click();
    }
};

day2 *DeleteWindowTest::openDeletion(RecordCommandsFixture &f, int row, int rowSel)
{
    f.select(row, rowSel);
    f.menuItem("删除").trigger();
    return commands(f).window();
}

void DeleteWindowTest::opensOnlyBelowTheTitleRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<bool>("opens");
    QTest::newRow("title row only") << 0 << 0 << false;
    QTest::newRow("upwards to the title row") << 2 << 0 << false;
    QTest::newRow("one record") << 2 << 2 << true;
    QTest::newRow("upwards") << 5 << 3 << true;
}

void DeleteWindowTest::opensOnlyBelowTheTitleRow()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(bool, opens);
    RecordCommandsFixture f;
    f.openWithSample();
    QCOMPARE(openDeletion(f, row, rowSel) != nullptr, opens);
}

void DeleteWindowTest::windowAsDesigned()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, 3, 5);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("删除记录"));
    QCOMPARE(w->size(), Twips::size(10320, 2130));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->pos(), QPoint(Twips::toPixels(2835), Twips::toPixels(525)));
    const Qt::WindowFlags flags = w->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QCOMPARE(w->Label1->text(), QStringLiteral("已选择删除记录如下：（可在Tavrel窗口内重新选择）按[确定]删除"));
    QCOMPARE(w->Label1->pos(), QPoint(Twips::toPixels(360), Twips::toPixels(120)));
    QCOMPARE(w->Label1->font().pixelSize(), 14);
    QCOMPARE(w->txtUserName->geometry(), Twips::rect(360, 360, 9645, 1035));
    QVERIFY(w->txtUserName->isReadOnly());
    QCOMPARE(w->txtUserName->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->lblLabels_1->text(), QStringLiteral("密码(&P):"));
    QCOMPARE(w->lblLabels_1->buddy(), w->txtPassword);
    QVERIFY(w->lblLabels_1->font().bold());
    QCOMPARE(w->txtPassword->geometry(), Twips::rect(2160, 1560, 2325, 345));
    QCOMPARE(w->txtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(w->txtPassword->text().isEmpty());
    QCOMPARE(w->txtPassword->font().family(), QStringLiteral("Arial Black"));
    QVERIFY(w->txtPassword->font().bold());
    QCOMPARE(w->Label2->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(w->Label2->font().family(), QStringLiteral("Arial"));
    QVERIFY(w->Label2->text().isEmpty());
    QCOMPARE(w->cmdOK->geometry(), Twips::rect(6480, 1560, 1140, 390));
    QCOMPARE(w->cmdOK->text(), QStringLiteral("确定"));
    QVERIFY(w->cmdOK->isDefault());
    QCOMPARE(w->cmdCancel->geometry(), Twips::rect(8040, 1560, 1140, 390));
    QCOMPARE(w->cmdCancel->text(), QStringLiteral("取消"));
    QCOMPARE(w->Timer1->interval(), 1000);
    QCOMPARE(nextByTab(w->txtUserName), w->txtPassword);
    QCOMPARE(nextByTab(w->txtPassword), w->cmdOK);
    QCOMPARE(nextByTab(w->cmdOK), w->cmdCancel);
    for (const char *name :
         {"Label1", "txtUserName", "lblLabels_1", "txtPassword", "Label2", "cmdOK", "cmdCancel", "Timer1"})
        QVERIFY2(w->findChild<QObject *>(QString::fromLatin1(name)), name);
}

void DeleteWindowTest::listsTheRowsConcerned_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<QString>("list");
    QTest::newRow("rows 3 to 5") << 3 << 5
                                 << "|每天|07:00|晨练|指定那天\n|06-01|10:00|下月的事|指定那天\n"
                                    "|01-10|10:00|年初的事|提早两天\n";
    QTest::newRow("one row") << 1 << 1 << "|05-12|08:30|交季度报表|指定那天\n";
    QTest::newRow("upwards") << 5 << 3 << "";
    QTest::newRow("from the title row") << 0 << 1 << "|05-12|08:30|交季度报表|指定那天\n";
}

void DeleteWindowTest::listsTheRowsConcerned()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(QString, list);
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, row, rowSel);
    QVERIFY(w);
    // The list box shows each CR LF as one line break.
    QCOMPARE(w->txtUserName->toPlainText(), list);
}

void DeleteWindowTest::deletesRowsThreeToFiveTopDown()
{
    RecordCommandsFixture f;
    days &main = f.openWithSample();
    QPointer<day2> w = openDeletion(f, 3, 5);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0")); // 09:00
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), sampleWithout({3, 4, 5}));
    const RecordGrid &grid = main.store().recordGrid();
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.text(3, 2), QStringLiteral("年底总结"));
    QCOMPARE(f.grid().Row(), 3);
    QCOMPARE(f.grid().RowSel(), 3);
    QVERIFY(f.menuItem("删除").isEnabled());
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!w); // closed windows delete themselves
    QVERIFY(!commands(f).window());
}

void DeleteWindowTest::upwardSelectionDeletesNothing()
{
    RecordCommandsFixture f;
    days &main = f.openWithSample();
    const QByteArray before = f.fileBytes();
    day2 *w = openDeletion(f, 5, 3);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(main.store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    QVERIFY(!w->isVisible());
}

// A selection from the title row concerns the records under it only.
void DeleteWindowTest::titleRowIsNeverDeleted()
{
    RecordCommandsFixture f;
    days &main = f.openWithSample();
    day2 *w = openDeletion(f, 0, 2);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.fileBytes(), sampleWithout({1, 2}));
    QCOMPARE(main.store().recordGrid().text(0, 0), QStringLiteral("日期"));
    QCOMPARE(main.store().recordGrid().rowCount(), 5);
}

void DeleteWindowTest::deletingTheOnlyRecordLeavesAnEmptyFile()
{
    RecordCommandsFixture f;
    days &main = f.openWith(RecordCommandsFixture::bytesOf({{"05-12", "08:30", "唯一一条", "指定那天"}}));
    day2 *w = openDeletion(f, 1, 1);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QVERIFY(QFile::exists(f.dataPath()));
    QCOMPARE(f.fileBytes(), QByteArray());
    QCOMPARE(main.store().recordGrid().rowCount(), 1);
    QCOMPARE(f.grid().RowSel(), 0);
}

void DeleteWindowTest::password_data()
{
    QTest::addColumn<QTime>("typedAt");
    QTest::addColumn<QTime>("pressedAt");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("14:00") << QTime(14, 0) << QTime(14, 0) << "wqmz0" << true;
    QTest::newRow("14:09") << QTime(14, 9) << QTime(14, 9) << "wqmz9" << true;
    QTest::newRow("10:45") << QTime(10, 45) << QTime(10, 45) << "wqmz45" << true;
    QTest::newRow("leading zero") << QTime(14, 9) << QTime(14, 9) << "wqmz09" << false;
    QTest::newRow("capitals") << QTime(14, 9) << QTime(14, 9) << "WQMZ9" << false;
    QTest::newRow("blank added") << QTime(14, 9) << QTime(14, 9) << "wqmz9 " << false;
    QTest::newRow("empty") << QTime(14, 9) << QTime(14, 9) << "" << false;
    QTest::newRow("the minute changed before 确定") << QTime(14, 9, 59) << QTime(14, 10, 0) << "wqmz9" << false;
}

void DeleteWindowTest::password()
{
    QFETCH(QTime, typedAt);
    QFETCH(QTime, pressedAt);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.clock.set(QDate(2025, 5, 16), typedAt);
    day2 *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    w->txtPassword->setText(typed);
    f.clock.set(QDate(2025, 5, 16), pressedAt);
    w->cmdOK->click();
    if (accepted) {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.fileBytes(), sampleWithout({2}));
        QVERIFY(!w->isVisible());
    } else {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("操作确认"));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("无效的密码，请重试!"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(f.fileBytes(), before);
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtPassword->text(), typed); // the typed text stays
        QVERIFY(!w->Timer1->isActive());
    }
}

void DeleteWindowTest::passwordPrefixIsASetting()
{
    RecordCommandsFixture f;
    QVERIFY(RecordCommandsFixture::writeBytes(f.path(kSettingsFileName), "[Delete]\nPasswordPrefix=Abc\n"));
    f.openWithSample();
    day2 *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    confirm(*w, QStringLiteral("Abc0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.fileBytes(), sampleWithout({2}));
}

void DeleteWindowTest::wrongPasswordSelectsTheWholeText()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->txtPassword->setText(QStringLiteral("wqmz1"));
    w->txtPassword->setCursorPosition(2);
    w->cmdOK->setFocus();
    w->cmdOK->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w->txtPassword);
    QCOMPARE(w->txtPassword->selectedText(), QStringLiteral("wqmz1"));
    QCOMPARE(w->txtPassword->selectionStart(), 0);
}

// Timer1 runs from the window's creation, but the list box takes the focus
// at once and stops it; it runs again once the focus leaves the list box.
void DeleteWindowTest::timerStopsWhileTheListHasTheFocus()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), w->txtUserName);
    QVERIFY(!w->Timer1->isActive());
    w->txtPassword->setFocus();
    QVERIFY(w->Timer1->isActive());
    w->txtUserName->setFocus();
    QVERIFY(!w->Timer1->isActive());
    w->cmdCancel->setFocus();
    QVERIFY(w->Timer1->isActive());
    // Pressing "确定" stops it whatever the password.
    w->cmdOK->click();
    QVERIFY(!w->Timer1->isActive());
    // The handlers alone, as the focus events call them.
    w->txtUserName_LostFocus();
    QVERIFY(w->Timer1->isActive());
    w->txtUserName_GotFocus();
    QVERIFY(!w->Timer1->isActive());
}

void DeleteWindowTest::tickRefreshesListAndMinute()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(w->Label2->text().isEmpty());
    f.select(4, 5); // chosen again in the main window
    QCOMPARE(w->txtUserName->toPlainText(), QStringLiteral("|05-16|09:00|今天的例会|提早一天\n"));
    f.clock.set(QDate(2025, 5, 16), QTime(14, 7, 30));
    w->Timer1_Timer();
    QCOMPARE(w->txtUserName->toPlainText(),
             QStringLiteral("|06-01|10:00|下月的事|指定那天\n|01-10|10:00|年初的事|提早两天\n"));
    QCOMPARE(w->Label2->text(), QStringLiteral("7"));
    f.clock.set(QDate(2025, 5, 16), QTime(14, 10, 0));
    w->Timer1_Timer();
    QCOMPARE(w->Label2->text(), QStringLiteral("10"));
    // The rows removed are those selected on "确定", not the last list shown.
    f.select(1, 1);
    confirm(*w, QStringLiteral("wqmz10"));
    QCOMPARE(f.fileBytes(), sampleWithout({1}));
}

void DeleteWindowTest::secondDeleteOnlyRaisesTheWindow()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *first = openDeletion(f, 2, 2);
    QVERIFY(first);
    first->txtPassword->setText(QStringLiteral("wq"));
    day2 *second = openDeletion(f, 4, 4);
    QCOMPARE(second, first);
    QCOMPARE(second->txtPassword->text(), QStringLiteral("wq"));
    int shown = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        shown += qobject_cast<day2 *>(window) && window->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
    // Closed, it opens anew with an empty password box.
    first->cmdCancel->click();
    QTRY_VERIFY(!commands(f).window());
    day2 *third = openDeletion(f, 4, 4);
    QVERIFY(third);
    QVERIFY(third->txtPassword->text().isEmpty());
}

void DeleteWindowTest::cancelEscAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void DeleteWindowTest::cancelEscAndCloseBoxChangeNothing()
{
    QFETCH(QString, how);
    RecordCommandsFixture f;
    days &main = f.openWithSample();
    const QByteArray before = f.fileBytes();
    QPointer<day2> w = openDeletion(f, 2, 3);
    QVERIFY(w);
    w->txtPassword->setText(QStringLiteral("wqmz0")); // right, but never confirmed
    if (how == "cancel")
        w->cmdCancel->click();
    else if (how == "esc")
        QTest::keyClick(w->txtPassword, Qt::Key_Escape);
    else
        w->close();
    QVERIFY(!w || !w->isVisible());
    QTRY_VERIFY(!w);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(main.store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
}

void DeleteWindowTest::enterConfirms()
{
    RecordCommandsFixture f;
    f.openWithSample();
    day2 *w = openDeletion(f, 6, 6);
    QVERIFY(w);
    w->txtPassword->setText(QStringLiteral("wqmz0"));
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    QCOMPARE(f.fileBytes(), sampleWithout({6}));
}

void DeleteWindowTest::refusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told");
    QTest::newRow("another query since") << "query"
                                         << "已不是全部记录";
    QTest::newRow("not read whole") << "damaged"
                                    << "无法完整读取";
    QTest::newRow("changed outside") << "appended"
                                     << "已被改动";
}

// Each is told in a box over the window; nothing is deleted, the file keeps every byte.
void DeleteWindowTest::refusals()
{
    QFETCH(QString, how);
    QFETCH(QString, told);
    RecordCommandsFixture f;
    const QByteArray bytes = f.openForRefusal(how);
    days &main = *f.window;
    day2 *w = openDeletion(f, 1, 2);
    QVERIFY(w);
    if (how == "query")
        f.query(QStringLiteral("本月"));
    const QList<ScheduleRecord> shown = main.store().recordGrid().records();
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.contains(told), qPrintable(f.dialogs.messages[0].text));
    QCOMPARE(f.fileBytes(), bytes);
    QCOMPARE(main.store().recordGrid().records(), shown);
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

void DeleteWindowTest::failedReplaceLeavesGridAndFile()
{
    RecordCommandsFixture f;
    days &main = f.openWithSample();
    const QByteArray before = f.fileBytes();
    QVERIFY(QDir(f.folder.path()).mkpath(kTempFileName + QStringLiteral("/inside")));
    day2 *w = openDeletion(f, 3, 5);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(main.store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    QCOMPARE(f.grid().Row(), 3);
    QCOMPARE(f.grid().RowSel(), 5);
    QCOMPARE(f.folderEntries(), (QStringList{kDataFileName, kTempFileName}));
}

QTEST_MAIN(DeleteWindowTest)
#include "test_delete_window.moc"
