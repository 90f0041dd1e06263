/*
 * Checks two platform queries against the running desktop: the operating system's name must be a
 * single non-blank line, and the work area width must equal the primary screen's available width
 * times 15.
 */
#include "platform/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void operatingSystemNameIsReadable()
    {
        const QString name = SystemInfo::operatingSystemName();
        QVERIFY(!name.trimmed().isEmpty());
        QVERIFY(!name.contains(QLatin1Char('\n')));
    }

    void workAreaWidthIsInTwips()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QVERIFY(screen->availableGeometry().width() > 0);
        QCOMPARE(SystemInfo::workAreaWidthTwips(), screen->availableGeometry().width() * 15);
    }
};

QTEST_MAIN(TestSystemInfo)
#include "test_system_info.moc"
