/*
 * Checks the placement arithmetic for the reminder window with data-driven cases. clientSizeFor
 * turns a work area width in twips and the frame margins into the client size. iconPlace turns a
 * pointer position into an icon's corner, clamped inside the inner area; both are compared against
 * worked pixel values.
 */
#include "ui/reminder/ReminderPlace.h"

#include <QTest>

using namespace ReminderPlace;

class TestReminderPlace : public QObject {
    Q_OBJECT
private slots:
    void wholeWindowHasTheSize_data();
    void wholeWindowHasTheSize();
    void iconFollowsPointerInWindowCoordinates_data();
    void iconFollowsPointerInWindowCoordinates();
};

void TestReminderPlace::wholeWindowHasTheSize_data()
{
    QTest::addColumn<int>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");
    // 1280 pixels less 1000 twips is 1213.3 pixels; 2000 twips is 133.3.
    QTest::newRow("no frame") << 19200 << QMargins() << QSize(1213, 133);
    // 1213 - 5 - 5 = 1203 across and 133 - 24 - 5 = 104 down.
    QTest::newRow("icewm frame") << 19200 << QMargins(5, 24, 5, 5) << QSize(1203, 104);
    QTest::newRow("wide screen, thin frame") << 28800 << QMargins(1, 30, 1, 1) << QSize(1851, 102);
    // 900 twips less 1000 is negative, so the width is held at 0 while the height is unaffected.
    QTest::newRow("work area under 1000 twips") << 900 << QMargins(5, 24, 5, 5) << QSize(0, 104);
    QTest::newRow("frame larger than the window") << 19200 << QMargins(700, 100, 700, 100) << QSize(0, 0);
}

void TestReminderPlace::wholeWindowHasTheSize()
{
    QFETCH(int, workArea);
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QCOMPARE(clientSizeFor(workArea, frame), client);
}

void TestReminderPlace::iconFollowsPointerInWindowCoordinates_data()
{
    QTest::addColumn<QPoint>("pointer"); // in the window's coordinates, frame included
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QPoint>("place");
    const QSize inner(1203, 80);
    // 200 twips are 13.3 pixels, 700 twips 46.7.
    QTest::newRow("inside") << QPoint(100, 70) << inner << QPoint(87, 23);
    QTest::newRow("grabbed at its corner") << QPoint(13, 47) << inner << QPoint(0, 0);
    // Over the title bar or the menu bar the icon would go above the inner area:
    // it stops at its top, where it can be grabbed again.
    QTest::newRow("over the title bar") << QPoint(300, 5) << inner << QPoint(287, 0);
    QTest::newRow("left of the frame") << QPoint(-40, 60) << inner << QPoint(0, 13);
    // Clamped at 1203 - 32 = 1171, the icon's right edge meets the inner area's.
    QTest::newRow("past the right edge") << QPoint(1400, 60) << inner << QPoint(1171, 13);
    // Likewise 80 - 32 = 48 is the lowest the corner can go.
    QTest::newRow("below the window") << QPoint(100, 400) << inner << QPoint(87, 48);
    QTest::newRow("inner area smaller than the icon") << QPoint(100, 100) << QSize(20, 10) << QPoint(0, 0);
}

void TestReminderPlace::iconFollowsPointerInWindowCoordinates()
{
    QFETCH(QPoint, pointer);
    QFETCH(QSize, inner);
    QFETCH(QPoint, place);
    QCOMPARE(iconPlace(pointer, inner, QSize(32, 32)), place);
}

QTEST_GUILESS_MAIN(TestReminderPlace)
#include "test_reminder_place.moc"
