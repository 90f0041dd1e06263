/*
 * Starts the built program as separate processes in a scrubbed environment and checks three
 * things: command lines with no display, a second start handing over to a running copy, and an end
 * by SIGTERM or SIGHUP. environment() builds each child's environment from the system one, with
 * the display and D-Bus variables removed and HOME and the XDG folders pointing into m_home.
 * initTestCase must first create the runtime folder, owner-only. Tests that need a window add
 * QT_QPA_PLATFORM=offscreen. Lock and socket paths come from SingleInstance, so the test looks at
 * the same names the program uses.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

// The real program as a user starts it: the command line without any display,
// and a second start handing over to the running copy (two processes).
class TestProgramStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // An environment of the test's own: no display, private runtime, data and config folders.
    QProcessEnvironment environment() const
    {
        // Starting from the system environment keeps variables such as PATH; removing the display
        // variables forces the no-display path unless a test sets offscreen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("runtime"))));
        // Mode 0700 on the runtime folder, as the XDG base directory rules ask of XDG_RUNTIME_DIR.
        QVERIFY(QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void withoutDisplay_data()
    {
        // An expected text ending in a newline must match the whole stream; any other text need
        // only be contained. For example, "Tavrel 2.3.3\n" is compared exactly, while "--data-dir"
        // is searched for in the help.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Tavrel 2.3.3\n"
                                   << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << "Tavrel 2.3.3\n"
                            << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "--data-dir"
                                << "";
        // -h among other options still prints the help and exits with 0.
        QTest::newRow("--help among others") << QStringList{"--autostart", "-h"} << 0 << "--autostart"
                                             << "";
        // With no arguments and no display, the program exits with 1 and prints exactly one line
        // on stderr.
        QTest::newRow("no display") << QStringList{} << 1 << ""
                                    << "Tavrel: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），"
                                       "无法显示窗口。\n";
        QTest::newRow("--data-dir, no display") << QStringList{"--data-dir", "/tmp"} << 1 << ""
                                                << "DISPLAY";
        // A bad command line exits with 2, and stderr names the offending argument.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "--bogus";
        QTest::newRow("--data-dir without folder") << QStringList{"--data-dir"} << 2 << ""
                                                   << "--data-dir";
        QTest::newRow("a file to open") << QStringList{"note.csv"} << 2 << ""
                                        << "note.csv";
    }
    void withoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(TAVREL_EXECUTABLE), arguments);
        // The 20-second limit turns a hang into a failure instead of a blocked test run.
        QVERIFY(program.waitForFinished(20000));
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        // NormalExit means the program returned on its own rather than crashing or aborting.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
        // Rows whose expected out is "" do not end with a newline, so contains("") always passes
        // and stdout goes unchecked for them.
        if (out.endsWith(QLatin1Char('\n')))
            QCOMPARE(stdOut, out);
        else
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        if (err.endsWith(QLatin1Char('\n')))
            QCOMPARE(stdErr, err); // one line, no abort of Qt
        else
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        // No row may create the data folder, not even those that exit with 0.
        QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral("data/Tavrel")))); // nothing made
    }

    void secondStartShowsTheRunningCopy()
    {
        QProcessEnvironment env = environment();
        // The offscreen platform lets the program open its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString data = m_home.filePath(QStringLiteral("mydata"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(TAVREL_EXECUTABLE), {QStringLiteral("--data-dir"), data});
        QVERIFY(first.waitForStarted(20000));
        // Listening once the socket is there (in the user's private folder, whatever XDG_RUNTIME_DIR says).
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance::channelName(data)), 20000);
        QVERIFY(QFileInfo(data).isDir()); // the data folder was made on first use

        QProcess second;
        second.setProcessEnvironment(env);
        // The trailing "/." names the same folder with a different string, so exit code 0 while
        // the first copy keeps running shows both starts resolved to one instance.
        second.start(QStringLiteral(TAVREL_EXECUTABLE), {QStringLiteral("--data-dir"), data + QStringLiteral("/.")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QCOMPARE(first.state(), QProcess::Running);

        // kill() sends SIGKILL, so the copy cannot remove its lock and socket itself.
        first.kill();
        first.waitForFinished(20000);
        // What the killed copy left in the user's private folder.
        QFile::remove(SingleInstance::lockFilePath(data));
        QFile::remove(SingleInstance::channelName(data));
    }

    // A logout sends SIGHUP and then SIGTERM: the copy ends as "退出" ends it,
    // with status 0, taking its socket, its lock and the day's pictures away:
    // its own, kept apart by its data folder, not those of a copy on another.
    void endSignalsEndTheProgramAsExitDoes_data()
    {
        // One row per end signal, holding its number.
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endSignalsEndTheProgramAsExitDoes()
    {
        QFETCH(int, signalNumber);
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The signal number in the folder names keeps the two rows from meeting each other's
        // leftovers.
        const QString data = m_home.filePath(QStringLiteral("ended-%1").arg(signalNumber));
        const QString otherData = m_home.filePath(QStringLiteral("other-%1").arg(signalNumber));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(otherData));
        // The pictures' private folder, holding a day picture of each data
        // folder as runs leave them.
        const QString temp = m_home.filePath(QStringLiteral("tmp-%1").arg(signalNumber));
        // Mirrors the "<temp>/Tavrel-<euid>" layout; dayPictureOf makes an owner-only subfolder
        // named by baseName of a data folder and an empty 1-1.bmp in it, and returns the picture's
        // path, or an empty string if any step fails.
        const QString pictures = QDir(temp).filePath(QStringLiteral("Tavrel-%1").arg(::geteuid()));
        const auto dayPictureOf = [&pictures](const QString &dataFolder) {
            const QString folder = QDir(pictures).filePath(SingleInstance::baseName(dataFolder));
            if (!QDir().mkpath(folder) ||
                !QFile::setPermissions(folder,
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                return QString();
            const QString picture = QDir(folder).filePath(QStringLiteral("1-1.bmp"));
            QFile file(picture);
            return file.open(QIODevice::WriteOnly) ? picture : QString();
        };
        QVERIFY(QDir().mkpath(pictures));
        QVERIFY(
            QFile::setPermissions(pictures, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString picture = dayPictureOf(data);
        const QString otherPicture = dayPictureOf(otherData);
        QVERIFY(!picture.isEmpty() && !otherPicture.isEmpty());
        // The two pictures differ only because baseName differs for the two data folders.
        QVERIFY(picture != otherPicture);
        // On Unix, Qt's temporary path follows TMPDIR, so the program finds the pictures prepared
        // under temp.
        env.insert(QStringLiteral("TMPDIR"), temp);

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVREL_EXECUTABLE), {QStringLiteral("--data-dir"), data});
        QVERIFY(program.waitForStarted(20000));
        // The socket appears once the program is listening; only then are the lock and the socket
        // looked at.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance::channelName(data)), 20000);
        const QString socket = SingleInstance::channelName(data);
        const QString lock = SingleInstance::lockFilePath(data);
        QVERIFY(QFileInfo::exists(lock));

        // ::kill sends the row's signal, unlike QProcess::kill, which would send SIGKILL; 0 means
        // it was delivered.
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Status 0 is the same as a normal quit; afterwards the socket, the lock and this folder's
        // picture are gone, while the other folder's picture remains.
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socket));
        QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(!QFileInfo::exists(picture));
        QVERIFY(QFileInfo::exists(otherPicture));
    }

    // A start that cannot run shows its reason in a box and waits there: a
    // logout's signal ends it all the same.
    void endSignalsEndAStartUpErrorBox_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endSignalsEndAStartUpErrorBox()
    {
        QFETCH(int, signalNumber);
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A data folder below a plain file cannot be made.
        const QString blocker = m_home.filePath(QStringLiteral("a-file-%1").arg(signalNumber));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVREL_EXECUTABLE),
                      {QStringLiteral("--data-dir"), blocker + QStringLiteral("/data")});
        QVERIFY(program.waitForStarted(20000));
        // The reason goes to stderr just before the box opens.
        QByteArray err;
        // readAllStandardError returns only new bytes, so err accumulates across the retries until
        // the "Tavrel: " prefix shows up.
        QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("Tavrel: "), 20000);
        // Still running means the program is waiting in its box rather than having exited.
        QCOMPARE(program.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        const bool ended = program.waitForFinished(10000);
        // If the signal did not end it, the program is killed so no stray process remains, and the
        // check below then fails with stderr shown.
        if (!ended) {
            program.kill();
            program.waitForFinished(20000);
        }
        QVERIFY2(ended, err.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // The exit code is 1, the start-up failure code, even though a signal ended the program.
        QCOMPARE(program.exitCode(), 1);
    }
};

// The test itself needs no GUI; only the child processes run the program.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
