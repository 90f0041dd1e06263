// The alarm's box as the user meets it: the list, however long, inside the
// screen with the title bar and the buttons; 确定 first and default, then the
// two delays. Run at 1× and (as test_alarm_box_2x) at 2×.
#include "core/store/AlarmClock.h"
#include "platform/Dialogs.h"
#include "platform/OnTopBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

const QStringList kDelays{QStringLiteral("5分钟后再提醒"), QStringLiteral("15分钟后再提醒")};

// The alarm's text for `count` items due in the same minute.
QString alarmText(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += AlarmClock::entryText(QStringLiteral("每天"), QStringLiteral("08:00"),
                                      QStringLiteral("第%1件到时的工作：核对库存并回复邮件").arg(i + 1));
    return text;
}

// Shows the alarm box through the real dialogs; `look` runs while it is open
// and answers it. Returns the answer.
int showAlarm(const QString &text, const std::function<void(OnTopBox &)> &look)
{
    QtDialogs dialogs;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<OnTopBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        look(*box);
        // A check that failed left the box open: it is closed so the test goes on.
        if (box->isVisible())
            box->reject();
    });
    const int answer =
        dialogs.messageOnTop(nullptr, AlarmClock::titleText(QTime(8, 0, 1)), text, Dialogs::Icon::Information, kDelays);
    if (!seen)
        qWarning("the alarm box was not found while it was open");
    return seen ? answer : -1;
}

QList<QPushButton *> buttonsLeftToRight(OnTopBox &box)
{
    QList<QPushButton *> buttons = box.findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

bool insideScreen(const QRect &area, const QRect &screen)
{
    return screen.contains(area);
}

} // namespace

class TestAlarmBox : public QObject {
    Q_OBJECT
private slots:
    void listFitsOrScrolls_data();
    void listFitsOrScrolls();
    void buttonsAnswer_data();
    void buttonsAnswer();
    void enterAndEscapeAreOk();
};

void TestAlarmBox::listFitsOrScrolls_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("two items") << 2 << false;
    QTest::newRow("4000 items in one minute") << 4000 << true;
}

void TestAlarmBox::listFitsOrScrolls()
{
    QFETCH(int, items);
    QFETCH(bool, scrolls);
    qInfo("device pixel ratio %.1f", qApp->devicePixelRatio());
    const QString text = alarmText(items);
    showAlarm(text, [&](OnTopBox &box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY2(insideScreen(box.frameGeometry(), screen), "the box, title bar included, lies inside the screen");
        for (QPushButton *button : box.findChildren<QPushButton *>()) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(insideScreen(onScreen, screen), qPrintable(button->text() + QStringLiteral(" is off the screen")));
            QVERIFY(button->isVisible());
        }
        auto *shown = box.findChild<QPlainTextEdit *>();
        QVERIFY(shown);
        // The text and its order are kept (the box does not show the leading blank lines).
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(shown->toPlainText(), expected.mid(2));
        QCOMPARE(shown->verticalScrollBar()->isVisible(), scrolls);
        if (scrolls) {
            QVERIFY(shown->height() <= screen.height() * OnTopBox::kTextHeightShare + 1);
            // The last item can be brought into view.
            shown->verticalScrollBar()->setValue(shown->verticalScrollBar()->maximum());
            QVERIFY(shown->cursorForPosition(QPoint(5, shown->viewport()->height() - 5))
                        .block()
                        .text()
                        .contains(QStringLiteral("第4000件")));
        } else {
            QCOMPARE(shown->verticalScrollBar()->maximum(), 0);
        }
        buttonsLeftToRight(box).first()->click();
    });
}

void TestAlarmBox::buttonsAnswer_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("确定") << 0;
    QTest::newRow("5分钟后再提醒") << 1;
    QTest::newRow("15分钟后再提醒") << 2;
}

void TestAlarmBox::buttonsAnswer()
{
    QFETCH(int, button);
    QStringList captions;
    bool okIsDefault = false;
    const int answer = showAlarm(alarmText(4000), [&](OnTopBox &box) {
        const QList<QPushButton *> buttons = buttonsLeftToRight(box);
        for (QPushButton *b : buttons)
            captions << b->text();
        okIsDefault = buttons.first()->isDefault() && !buttons[1]->isDefault() && !buttons[2]->isDefault();
        QTest::mouseClick(buttons[button], Qt::LeftButton);
    });
    QCOMPARE(captions, QStringList{QStringLiteral("确定")} + kDelays);
    QVERIFY(okIsDefault);
    QCOMPARE(answer, button);
}

void TestAlarmBox::enterAndEscapeAreOk()
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const int answer = showAlarm(alarmText(3), [&](OnTopBox &box) {
            QVERIFY(QTest::qWaitForWindowActive(&box));
            QTest::keyClick(&box, key);
        });
        QCOMPARE(answer, 0);
    }
}

QTEST_MAIN(TestAlarmBox)
#include "test_alarm_box.moc"
