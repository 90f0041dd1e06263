#include "platform/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <limits>

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void windowsVersionName_data()
    {
        QTest::addColumn<float>("v");
        QTest::addColumn<QString>("name");
        QTest::newRow("4.0") << 4.0f << QStringLiteral("WINNT");
        QTest::newRow("4.1") << 4.1f << QStringLiteral("WIN98");
        QTest::newRow("4.9") << 4.9f << QStringLiteral("WINME");
        QTest::newRow("5.0") << 5.0f << QStringLiteral("WIN2000");
        QTest::newRow("5.1") << 5.1f << QStringLiteral("WINXP");
        QTest::newRow("5.1 from double") << static_cast<float>(5.1) << QStringLiteral("WINXP");
        QTest::newRow("just above 5.1") << std::nextafter(5.1f, 6.0f) << QStringLiteral("WINXP/更高版本");
        QTest::newRow("6.1") << 6.1f << QStringLiteral("WINXP/更高版本");
        QTest::newRow("10.0") << 10.0f << QStringLiteral("WINXP/更高版本");
        QTest::newRow("3.51") << 3.51f << QString();
        QTest::newRow("just above 4.1") << std::nextafter(4.1f, 5.0f) << QString();
        QTest::newRow("4.5 between") << 4.5f << QString();
        QTest::newRow("5.05 between") << 5.05f << QString();
        QTest::newRow("zero") << 0.0f << QString();
        QTest::newRow("negative") << -5.1f << QString();
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << QString();
    }
    void windowsVersionName()
    {
        QFETCH(float, v);
        QFETCH(QString, name);
        QCOMPARE(SystemInfo::windowsVersionName(v), name);
    }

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
