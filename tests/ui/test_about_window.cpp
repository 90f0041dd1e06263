/*
 * Checks the about window: the title and version text built from a system name, its size and
 * window kind, and what its button, keys and close box lead to. Each case makes a fresh Setup
 * whose window gets Services pointing at a fake shell and a quit counter, plus a confirm callback
 * that also counts. Controls are found by their designer names.
 */
#include "FakeShell.h"
#include "FindControl.h"
#include "ui/main/AboutWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsNameVersionAndSystem();
    void titleNamesTheRunningSystem_data();
    void titleNamesTheRunningSystem();
    void keptOutOfTheTaskBar();
    void confirmKeys_data();
    void confirmKeys();
    void closeBoxEndsTheProgram();
    void helpButtonOpensTheHelpFile();

private:
    // Owns everything the window's services point to; about is the last member, so the window is
    // destroyed before the shell and counters it uses.
    struct Setup {
        QTemporaryDir folder;
        FakeShell shell;
        int quits = 0;
        int confirms = 0;
        std::unique_ptr<AboutWindow> about;
        // Passing a system name lets a case see how the title and version lines take it.
        AboutWindow &make(const QString &os = QStringLiteral("Debian GNU/Linux 12 (bookworm)"))
        {
            Services s;
            s.shell = &shell;
            s.programFolder = folder.path();
            s.helpFile = folder.filePath(QStringLiteral("Tavrel.hlp"));
            s.quit = [this] { ++quits; };
            // The last argument is what confirming runs, kept apart from quit so a case can tell
            // the two endings apart.
            about = std::make_unique<AboutWindow>(s, os, [this] { ++confirms; });
            return *about;
        }
    };
};

void AboutWindowTest::showsNameVersionAndSystem()
{
    Setup s;
    AboutWindow &a = s.make();
    QCOMPARE(a.windowTitle(), QStringLiteral("《Tavrel》使用"));
    QCOMPARE(control<QLabel>(a, "lblVersion")->text(),
             QStringLiteral("操作系统 Debian GNU/Linux 12 (bookworm) Tavrel2.3.3"));
    // The title puts a space after the system name, then two CR LF pairs before the credits.
    QCOMPARE(control<QLabel>(a, "lblTitle")->text(),
             QStringLiteral("《Tavrel》运行在 Debian GNU/Linux 12 (bookworm) \r\n\r\n设计：Tavrel 开发组"));
    // An unknown system leaves two spaces between the label and the name.
    QCOMPARE(AboutWindow::versionText(QString()), QStringLiteral("操作系统  Tavrel2.3.3"));
    QCOMPARE(AboutWindow::versionText(QStringLiteral("WIN2000")), QStringLiteral("操作系统 WIN2000 Tavrel2.3.3"));
    QVERIFY(control<QPushButton>(a, "cmdOK")->isDefault());
    QCOMPARE(a.size(), QSize(440, 236));
}

void AboutWindowTest::titleNamesTheRunningSystem_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("title");
    // Every expected title ends in these credits, so the rows differ only in the part before them.
    const QString credits = QStringLiteral("\r\n\r\n设计：Tavrel 开发组");
    QTest::newRow("Debian") << "Debian GNU/Linux 12 (bookworm)"
                            << QStringLiteral("《Tavrel》运行在 Debian GNU/Linux 12 (bookworm) ") + credits;
    // Whitespace around the name, including a trailing newline, is trimmed before it goes into the
    // title.
    QTest::newRow("spaces around") << "  Fedora Linux 39 (Workstation Edition)\n"
                                   << QStringLiteral("《Tavrel》运行在 Fedora Linux 39 (Workstation Edition) ") +
                                          credits;
    // A name long enough to wrap, to check that the label grows rather than cutting off the
    // credits.
    QTest::newRow("long name") << "openSUSE Tumbleweed-Slowroll 20261201 Long Term Support Edition for Workstations"
                               << QStringLiteral("《Tavrel》运行在 openSUSE Tumbleweed-Slowroll 20261201 Long Term "
                                                 "Support Edition for Workstations ") +
                                      credits;
    // An empty name drops the whole running-on part, leaving the program name right before the
    // credits.
    QTest::newRow("no name") << "" << QStringLiteral("《Tavrel》") + credits;
}

// The window names the system it runs on, never a Windows list; however long
// the name, the credits stay whole above the version line, and both above the
// separator.
void AboutWindowTest::titleNamesTheRunningSystem()
{
    QFETCH(QString, system);
    QFETCH(QString, title);
    QCOMPARE(AboutWindow::titleText(system), title);

    Setup s;
    AboutWindow &a = s.make(system);
    QCOMPARE(control<QLabel>(a, "lblTitle")->text(), title);
    QVERIFY(!control<QLabel>(a, "lblTitle")->text().contains(QLatin1String("Windows")));
    // A height of at least heightForWidth means the wrapped text fits the label without being
    // clipped.
    QVERIFY(control<QLabel>(a, "lblTitle")->height() >=
            control<QLabel>(a, "lblTitle")->heightForWidth(control<QLabel>(a, "lblTitle")->width()));
    QVERIFY(control<QLabel>(a, "lblTitle")->geometry().right() < a.width());
    QVERIFY(control<QLabel>(a, "lblVersion")->y() > control<QLabel>(a, "lblTitle")->geometry().bottom());
    QVERIFY(control<QLabel>(a, "lblVersion")->geometry().bottom() < control<QFrame>(a, "Line1_1")->y());
}

void AboutWindowTest::keptOutOfTheTaskBar()
{
    Setup s;
    AboutWindow &a = s.make();
    // A tool window: desktops leave it out of the task bar (X11 desktops that
    // list tool windows too are told so by the window's state).
    QCOMPARE(a.windowType(), Qt::Tool);
    // A title bar and close box, but no minimize or maximize buttons.
    QVERIFY(a.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(a.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!a.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!a.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void AboutWindowTest::confirmKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void AboutWindowTest::confirmKeys()
{
    QFETCH(int, key);
    Setup s;
    AboutWindow &a = s.make();
    // The window must be shown and active before key events reach its focus widget.
    a.show();
    // Still a window that takes the focus: the keys reach "确定" without a click.
    QVERIFY(QTest::qWaitForWindowActive(&a));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(a, "cmdOK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(s.confirms, 1);
    // Confirming hides the window but does not quit the program.
    QVERIFY(!a.isVisible());
    QCOMPARE(s.quits, 0);
}

void AboutWindowTest::closeBoxEndsTheProgram()
{
    Setup s;
    AboutWindow &a = s.make();
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    // Closing through the close box counts as a quit, not a confirmation.
    a.close();
    QCOMPARE(s.confirms, 0);
    QCOMPARE(s.quits, 1);
}

void AboutWindowTest::helpButtonOpensTheHelpFile()
{
    Setup s;
    AboutWindow &a = s.make();
    // Clicking Command1 asks the shell to open the help file given in the services, without
    // confirming.
    control<QPushButton>(a, "Command1")->click();
    QCOMPARE(s.shell.opened.size(), 1);
    QCOMPARE(s.shell.opened[0].first, s.folder.filePath(QStringLiteral("Tavrel.hlp")));
    QCOMPARE(s.confirms, 0);
}

QTEST_MAIN(AboutWindowTest)
#include "test_about_window.moc"
