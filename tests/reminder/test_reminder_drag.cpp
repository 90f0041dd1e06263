/*
 * Pins down the drag arithmetic behind the reminder picture with data-driven cases. roundHalfEven
 * sends ties to the even neighbour, and verticalRange turns the picture's and window's heights
 * into a symmetric range. setRange stores that range and pulls the offset inside it. A drag is a
 * press followed by moveTo calls measured from the press point, and wheel changes the same
 * PictureDrag, so the cases also cover how the two meet at the ends of the range.
 */
#include "ui/reminder/ReminderDrag.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace ReminderDrag;

class TestReminderDrag : public QObject {
    Q_OBJECT
private slots:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void verticalRangeFollowsPictureAndWindow_data();
    void verticalRangeFollowsPictureAndWindow();
    void newRangeBringsOffsetInside();
    void moveEasesAfterPointer_data();
    void moveEasesAfterPointer();
    void stepPastEndStopsThereForGood_data();
    void stepPastEndStopsThereForGood();
    void absurdPointerLeavesStateAlone();
    void wheelMovesWithinRange_data();
    void wheelMovesWithinRange();
    void wheelBringsPictureBackFromAnEnd();
};

void TestReminderDrag::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Ties go to the even neighbour on both signs, so 2.5 and 1.5 both give 2 and -0.5 gives 0;
    // anything off a tie rounds to the nearest whole.
    QTest::newRow("half down to even") << 2.5 << 2.0;
    QTest::newRow("half up to even") << 1.5 << 2.0;
    QTest::newRow("zero and a half") << 0.5 << 0.0;
    QTest::newRow("negative half") << -0.5 << 0.0;
    QTest::newRow("negative one and a half") << -1.5 << -2.0;
    QTest::newRow("negative two and a half") << -2.5 << -2.0;
    QTest::newRow("below half") << 2.49 << 2.0;
    QTest::newRow("above half") << 2.51 << 3.0;
    QTest::newRow("negative above half") << -2.51 << -3.0;
    QTest::newRow("whole") << 7.0 << 7.0;
}

void TestReminderDrag::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

void TestReminderDrag::verticalRangeFollowsPictureAndWindow_data()
{
    QTest::addColumn<double>("picture");
    QTest::addColumn<double>("inner");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The expected ends are ±(2 × picture + inner): 2 × 3000 + 1245 = 7245, and with no picture
    // only the window's 1245 remains.
    QTest::newRow("short list") << 3000.0 << 1245.0 << -7245 << 7245;
    QTest::newRow("no picture") << 0.0 << 1245.0 << -1245 << 1245;
    // 2 × 100.25 = 200.5 is a tie, which rounds to the even 200.
    QTest::newRow("rounded half to even") << 100.25 << 0.0 << -200 << 200;
    // 18000 twips are 31750 hundredths of a mm, yet twice the height passes the 16-bit bar.
    QTest::newRow("short but range too wide") << 18000.0 << 1245.0 << -32760 << 32760;
    // Here 2 × 18572 = 37144 is well past the bar, so the range is held at ±32760 like the tall
    // list below.
    QTest::newRow("just under 32760 hundredths") << 18572.0 << 0.0 << -32760 << 32760;
    QTest::newRow("tall list") << 19500.0 << 1245.0 << -32760 << 32760;
}

void TestReminderDrag::verticalRangeFollowsPictureAndWindow()
{
    QFETCH(double, picture);
    QFETCH(double, inner);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    const VerticalRange range = verticalRange(picture, inner);
    QCOMPARE(int(range.minimum), minimum);
    QCOMPARE(int(range.maximum), maximum);
}

void TestReminderDrag::newRangeBringsOffsetInside()
{
    PictureDrag drag;
    drag.top = 5000;
    // verticalRange(1000, 1000) is ±3000, so the offset 5000 is pulled down to the maximum; then
    // ±1500 pulls -4000 up to the minimum.
    setRange(drag, verticalRange(1000, 1000));
    QCOMPARE(int(drag.top), 3000);
    drag.top = -4000;
    setRange(drag, verticalRange(500, 500));
    QCOMPARE(int(drag.top), -1500);
    QCOMPARE(int(drag.range.minimum), -1500);
    QCOMPARE(int(drag.range.maximum), 1500);
}

void TestReminderDrag::moveEasesAfterPointer_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("top");
    QTest::addColumn<double>("left");
    // Pressed at (300, 600) with the picture's left edge at 960 and its top at 45.
    QTest::newRow("down and right") << 330.0 << 750.0 << 55 << 962.0;
    QTest::newRow("up and left") << 285.0 << 300.0 << 25 << 959.0;
    // 37.5 down gives a step of 2.5 and 22.5 down gives 1.5; both round to the even 2, so top ends
    // at 47 either way.
    QTest::newRow("half step down to even") << 300.0 << 637.5 << 47 << 960.0;
    QTest::newRow("half step up to even") << 300.0 << 622.5 << 47 << 960.0;
    // 7.5 across gives half a twip, which left keeps as a fraction while top is rounded.
    QTest::newRow("fraction across kept") << 307.5 << 600.0 << 45 << 960.5;
    QTest::newRow("at the press point") << 300.0 << 600.0 << 45 << 960.0;
}

void TestReminderDrag::moveEasesAfterPointer()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, top);
    QFETCH(double, left);
    PictureDrag drag;
    setRange(drag, verticalRange(3000, 1245));
    drag.top = 45;
    press(drag, 300, 600, 960);

    QVERIFY(moveTo(drag, x, y));
    QCOMPARE(int(drag.top), top);
    QCOMPARE(drag.left, left);
    // The grabbed point stays where it was taken.
    QCOMPARE(drag.pressX, 300.0);
    QCOMPARE(drag.pressY, 600.0);
}

void TestReminderDrag::stepPastEndStopsThereForGood_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("end");
    QTest::newRow("past the maximum") << 3000.0 << 1500;
    QTest::newRow("past the minimum") << -3000.0 << -1500;
    // 1e9 / 15 is far more than a 16-bit top can hold; the expected top is still just the end of
    // the range.
    QTest::newRow("far past the 16-bit value") << 1e9 << 1500;
    QTest::newRow("far below the 16-bit value") << -1e9 << -1500;
}

void TestReminderDrag::stepPastEndStopsThereForGood()
{
    QFETCH(double, y);
    QFETCH(int, end);
    PictureDrag drag;
    setRange(drag, verticalRange(500, 500));
    drag.top = end > 0 ? 1450 : -1450;
    press(drag, 0, 0, 960);

    // 15 across is one twip, so left goes from 960 to 961 while top is cut at the end.
    QVERIFY(moveTo(drag, 15, y));
    QCOMPARE(int(drag.top), end);
    QCOMPARE(drag.left, 961.0);

    // At an end of the range the picture no longer follows, not even back inside.
    QVERIFY(!moveTo(drag, 30, -y));
    QCOMPARE(int(drag.top), end);
    QCOMPARE(drag.left, 961.0);
}

void TestReminderDrag::absurdPointerLeavesStateAlone()
{
    PictureDrag drag;
    press(drag, 0, 0, 960);
    // A NaN or infinite coordinate must make moveTo return false and leave the default top of 0
    // and the pressed left of 960.
    QVERIFY(!moveTo(drag, 0, std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!moveTo(drag, std::numeric_limits<double>::infinity(), 15));
    QCOMPARE(int(drag.top), 0);
    QCOMPARE(drag.left, 960.0);
}

void TestReminderDrag::wheelMovesWithinRange_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<double>("angleX");
    QTest::addColumn<double>("angleY");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("newTop");
    QTest::addColumn<double>("newLeft");
    // Range ±6000 twips; one notch is 120 eighths of a degree and 450 twips.
    QTest::newRow("a notch towards the user lifts the picture") << 0 << 0.0 << -120.0 << true << -450 << 960.0;
    QTest::newRow("two notches away bring it down") << 0 << 0.0 << 240.0 << true << 900 << 960.0;
    // A partial notch scales linearly: 8 / 120 × 450 = 30.
    QTest::newRow("a fine touchpad step") << 0 << 0.0 << -8.0 << true << -30 << 960.0;
    // The sideways angle moves left by the same 450 per notch: 960 + 450 = 1410.
    QTest::newRow("sideways") << 0 << 120.0 << 0.0 << true << 0 << 1410.0;
    // 5800 + 450 would pass 6000, so the step is cut at the end and still counts as a move.
    QTest::newRow("stops at the maximum") << 5800 << 0.0 << 120.0 << true << 6000 << 960.0;
    QTest::newRow("stops at the minimum") << -5800 << 0.0 << -1200.0 << true << -6000 << 960.0;
    // A turn of 1e12 would overflow a 16-bit top; the expected result is the end of the range.
    QTest::newRow("a huge turn stays in range") << 0 << 0.0 << 1e12 << true << 6000 << 960.0;
    QTest::newRow("no turn") << 100 << 0.0 << 0.0 << false << 100 << 960.0;
    QTest::newRow("not a number") << 100 << 0.0 << std::nan("") << false << 100 << 960.0;
    // One infinite axis refuses the whole turn: the finite vertical 120 is not applied either.
    QTest::newRow("infinite sideways") << 100 << std::numeric_limits<double>::infinity() << 120.0 << false << 100
                                       << 960.0;
}

void TestReminderDrag::wheelMovesWithinRange()
{
    QFETCH(int, top);
    QFETCH(double, angleX);
    QFETCH(double, angleY);
    QFETCH(bool, moved);
    QFETCH(int, newTop);
    QFETCH(double, newLeft);
    PictureDrag drag;
    setRange(drag, {-6000, 6000});
    drag.top = std::int16_t(top);
    drag.left = 960;
    QCOMPARE(wheel(drag, angleX, angleY), moved);
    QCOMPARE(int(drag.top), newTop);
    QCOMPARE(drag.left, newLeft);
}

void TestReminderDrag::wheelBringsPictureBackFromAnEnd()
{
    PictureDrag drag;
    setRange(drag, {-6000, 6000});
    press(drag, 0, 0, 960);
    QVERIFY(wheel(drag, 0, 120 * 20));
    QCOMPARE(int(drag.top), 6000);
    QVERIFY(!moveTo(drag, 0, 150)); // the drag has stopped at the end ...
    QVERIFY(wheel(drag, 0, -120));  // ... the wheel still turns it back
    // One notch back from 6000 gives 5550, inside the range, which lets moveTo follow again.
    QCOMPARE(int(drag.top), 5550);
    QVERIFY(moveTo(drag, 0, 150)); // and from inside the range the drag works again
    // The press point is still (0, 0), so 150 down adds 150 / 15 = 10 to the new top: 5560.
    QCOMPARE(int(drag.top), 5560);
}

QTEST_GUILESS_MAIN(TestReminderDrag)
#include "test_reminder_drag.moc"
