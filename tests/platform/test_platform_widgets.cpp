/*
 * Checks that the program's font helpers map the old font names "System" and "宋体" to a family able
 * to draw Chinese, and that setTopMost toggles the stay-on-top flag without changing whether a
 * window is visible. initTestCase installs the font substitutions before any test runs, so both
 * programFont and a plain QFont naming an old font are expected to resolve to a family whose name
 * contains "CJK".
 */
#include "platform/Fonts.h"
#include "platform/TopMost.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

class TestPlatformWidgets : public QObject {
    Q_OBJECT

    static bool isChineseFamily(const QString &family) { return family.contains(QLatin1String("CJK")); }

private slots:
    // Runs once before all test functions; the checks on QFont(oldName) below depend on the
    // substitutions being in place first.
    void initTestCase() { installFontSubstitutions(); }

    void oldFontNamesShowChinese_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::newRow("System") << QStringLiteral("System");
        QTest::newRow("宋体") << QStringLiteral("宋体");
    }
    void oldFontNamesShowChinese()
    {
        QFETCH(QString, oldName);
        const QFont font = programFont(oldName, 9, true);
        // The pixel size must equal what pixelSizeFor gives for the same name and size, so the two
        // helpers have to agree.
        QCOMPARE(font.pixelSize(), pixelSizeFor(oldName, 9));
        QVERIFY(font.bold());
        QVERIFY2(isChineseFamily(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
        const QFontMetrics metrics(font);
        // Every character, the book-title marks included, must be drawable by the resolved font; a
        // failure names the missing character.
        for (const QChar c : QStringLiteral("确定今日提示《》"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        // A widget that still names the old font gets the same Chinese font.
        QVERIFY2(isChineseFamily(QFontInfo(QFont(oldName, 12)).family()),
                 qPrintable(QFontInfo(QFont(oldName)).family()));
    }

    void otherFontNamesPassUnchanged()
    {
        // A name with no substitution comes back exactly as given.
        QCOMPARE(installedFamilyFor(QStringLiteral("Courier")), QStringLiteral("Courier"));
    }

    void topMostKeepsVisibility()
    {
        QWidget shown;
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        // In Qt, changing the window flags of a shown QWidget hides it, so visibility is checked
        // after each call.
        setTopMost(&shown);
        QVERIFY(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(shown.isVisible());
        setTopMost(&shown, false);
        QVERIFY(!shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(shown.isVisible());

        QWidget hidden;
        // A widget that was never shown gets the flag but stays hidden.
        setTopMost(&hidden);
        QVERIFY(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!hidden.isVisible());
        setTopMost(nullptr); // nothing to do, no crash
    }
};

QTEST_MAIN(TestPlatformWidgets)
#include "test_platform_widgets.moc"
