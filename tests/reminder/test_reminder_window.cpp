#include "FakeShell.h"
#include "output/Twips.h"
#include "ui/reminder/ReminderWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

namespace {

const QString kNoteCsv = QStringLiteral("/prog/note.csv");
const QString kPicture = QStringLiteral("/tmp/5-5.bmp");

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void dragTo(QWidget *widget, QPoint pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

// A picture of the given size in bands of 30 pixels (one row of the list),
// each of its own grey, that notes every part it is asked to paint and the
// pixel ratio of the device it paints on. The first `header` pixels are the
// rows that stay in view.
class NotingPicture : public ReminderPicture {
public:
    struct Painting {
        QRect area;
        qreal ratio = 0;
    };
    static constexpr int kBand = 30;
    NotingPicture(QSize size, std::shared_ptr<QList<Painting>> paintings, int header = 0, int row = 0)
        : m_size(size), m_paintings(std::move(paintings)), m_header(header), m_row(row)
    {
    }
    static QColor bandColour(int band) { return QColor::fromRgb(0, (band * 40) % 256, 255 - (band * 7) % 256); }
    QSize size() const override { return m_size; }
    int headerHeight() const override { return m_header; }
    int rowHeight() const override { return m_row; }
    void paint(QPainter &painter, const QRect &area) const override
    {
        m_paintings->append({area, painter.device()->devicePixelRatioF()});
        for (int band = std::max(0, area.top()) / kBand; band * kBand <= area.bottom(); ++band)
            painter.fillRect(QRect(area.left(), band * kBand, area.width(), kBand), bandColour(band));
    }

private:
    QSize m_size;
    std::shared_ptr<QList<NotingPicture::Painting>> m_paintings;
    int m_header = 0;
    int m_row = 0;
};

void turnWheel(QWidget *window, QPoint angle)
{
    QWheelEvent event(QPointF(100, 50), QPointF(window->mapToGlobal(QPoint(100, 50))), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
}

} // namespace

class TestReminderWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captionNameAndTopmost();
    void placedAlongTopOfWorkArea_data();
    void placedAlongTopOfWorkArea();
    void snapsBackAfterResizeOrMove_data();
    void snapsBackAfterResizeOrMove();
    void heightKeptAndOpenedWith();
    void controlsInPlace();
    void menuItems();
    void pictureTakenOnceWhenOpened();
    void commandsOpenAndClose_data();
    void commandsOpenAndClose();
    void iconDoubleClicksOpenAndClose_data();
    void iconDoubleClicksOpenAndClose();
    void otherButtonDoubleClickDoesNothing();
    void closeBoxTellsMainWindow();
    void verticalRangeForShortAndTallPicture_data();
    void verticalRangeForShortAndTallPicture();
    void dragEasesPicture();
    void dragStopsAtEndOfRange();
    void otherButtonsDoNotDrag();
    void iconFollowsPointer_data();
    void iconFollowsPointer();
    void wheelMovesPictureWithinRange();
    void onlyThePartOnScreenIsPainted();
    void scrollBarOnlyForALongList_data();
    void scrollBarOnlyForALongList();
    void keysScrollTheRows_data();
    void keysScrollTheRows();
    void headerStaysWhileRowsScroll();
    void wheelNotchScrollsOneRow();
    void columnsOfAWideListCanBeReached_data();
    void columnsOfAWideListCanBeReached();
    void stepsBackWithoutLeavingTheScreen();

private:
    ReminderWindow *make(QSize picture = QSize(300, 200), int workArea = 19200, int header = 0, int row = 0);

    int m_keptHeight = 0;
    QList<int> m_heightsKept;

    std::unique_ptr<FakeShell> m_shell;
    QPointer<ReminderWindow> m_window;
    int m_pictures = 0;
    std::shared_ptr<QList<NotingPicture::Painting>> m_paintings;
};

ReminderWindow *TestReminderWindow::make(QSize picture, int workArea, int header, int row)
{
    ReminderWindowSetup setup;
    setup.shell = m_shell.get();
    setup.noteCsvPath = kNoteCsv;
    setup.todaysPicturePath = [] { return kPicture; };
    setup.takePicture = [this, picture, header, row]() -> std::unique_ptr<ReminderPicture> {
        ++m_pictures;
        return std::make_unique<NotingPicture>(picture, m_paintings, header, row);
    };
    setup.workAreaWidthTwips = [workArea] { return workArea; };
    setup.keptHeightTwips = [this] { return m_keptHeight; };
    setup.keepHeight = [this](int twips) { m_heightsKept << twips; };
    m_window = new ReminderWindow(std::move(setup));
    return m_window;
}

void TestReminderWindow::init()
{
    m_shell = std::make_unique<FakeShell>();
    m_pictures = 0;
    m_paintings = std::make_shared<QList<NotingPicture::Painting>>();
    m_keptHeight = 0;
    m_heightsKept.clear();
}

void TestReminderWindow::cleanup()
{
    delete m_window.data();
}

void TestReminderWindow::captionNameAndTopmost()
{
    ReminderWindow *window = make();
    QCOMPARE(window->windowTitle(), QStringLiteral("今日提示 Alarm "));
    QCOMPARE(window->objectName(), QStringLiteral("day3"));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isWindow());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
}

void TestReminderWindow::placedAlongTopOfWorkArea_data()
{
    QTest::addColumn<int>("workArea");
    QTest::addColumn<int>("width");
    // Height 2000 twips is 133.3 pixels.
    QTest::newRow("1280 pixels wide, 1213.3 rounds down") << 19200 << 1213;
    QTest::newRow("1266.7 rounds up") << 20000 << 1267;
    QTest::newRow("1920 pixels wide") << 28800 << 1853;
}

void TestReminderWindow::placedAlongTopOfWorkArea()
{
    QFETCH(int, workArea);
    QFETCH(int, width);
    ReminderWindow *window = make(QSize(300, 200), workArea);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->pos(), QPoint(0, 0));
    // The whole window, frame included, has the size; the client is that less the frame.
    QCOMPARE(window->frameGeometry().size(), QSize(width, 133));
    const QMargins frame = window->windowHandle()->frameMargins();
    QCOMPARE(window->size(), QSize(width, 133).shrunkBy(frame));
}

void TestReminderWindow::snapsBackAfterResizeOrMove_data()
{
    QTest::addColumn<int>("asked");  // the whole window's height asked for; -1: the screen's less 1
    QTest::addColumn<int>("height"); // the height it takes; -1: the screen's
    QTest::newRow("taller: kept") << 500 << 500;
    QTest::newRow("shorter than the default") << 60 << 133;
    QTest::newRow("taller than the screen") << 5000 << -1;
    QTest::newRow("just short of the screen") << -1 << -2;
}

// Its place and width come back at once; a height between the default and the
// screen's stays, and is kept (once, when the window closes).
void TestReminderWindow::snapsBackAfterResizeOrMove()
{
    QFETCH(int, asked);
    QFETCH(int, height);
    ReminderWindow *window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QMargins frame = window->windowHandle()->frameMargins();
    const int screen = window->screen()->availableGeometry().height();
    if (asked == -1)
        asked = screen - 1;
    height = height == -1 ? screen : height == -2 ? screen - 1 : height;

    window->resize(400, asked - frame.top() - frame.bottom());
    QCoreApplication::processEvents();
    QCOMPARE(window->frameGeometry().size(), QSize(1213, height));

    window->move(50, 60);
    QCoreApplication::processEvents();
    QCOMPARE(window->pos(), QPoint(0, 0));
    QCOMPARE(window->frameGeometry().size(), QSize(1213, height));

    QVERIFY(m_heightsKept.isEmpty());
    QVERIFY(window->close());
    // Held at the default, nothing was changed and nothing is kept.
    QCOMPARE(m_heightsKept, height == 133 ? QList<int>{} : QList<int>{Twips::fromPixels(height)});
}

// A kept height is the one the window opens with, within the screen; an
// unchanged window keeps nothing.
void TestReminderWindow::heightKeptAndOpenedWith()
{
    m_keptHeight = 4000;
    ReminderWindow *window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->frameGeometry().size(), QSize(1213, 267));
    QCOMPARE(window->pos(), QPoint(0, 0));
    QVERIFY(window->close());
    QVERIFY(m_heightsKept.isEmpty());

    m_keptHeight = 900000;
    window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->frameGeometry().height(), window->screen()->availableGeometry().height());
}

void TestReminderWindow::controlsInPlace()
{
    ReminderWindow *window = make();
    window->show();
    const auto *image1 = window->findChild<QLabel *>(QStringLiteral("Image1"));
    const auto *image2 = window->findChild<QLabel *>(QStringLiteral("Image2"));
    const auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(image1 && image2 && picture);
    QCOMPARE(image1->geometry(), QRect(0, 8, 32, 32));
    QCOMPARE(image2->geometry(), QRect(32, 8, 32, 32));
    QCOMPARE(image1->pixmap().size(), QSize(32, 32));
    QCOMPARE(image2->pixmap().size(), QSize(32, 32));
    QVERIFY(image1->pixmap().toImage() != image2->pixmap().toImage());
    QCOMPARE(picture->geometry(), QRect(64, 0, 300, 200));
    QCOMPARE(picture->frameShape(), QFrame::NoFrame);
    QCOMPARE(int(window->dragState().top), 0);
}

void TestReminderWindow::menuItems()
{
    ReminderWindow *window = make();
    const QList<QMenu *> menus = window->menuBar()->findChildren<QMenu *>();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->title(), QStringLiteral("打开"));

    const QList<QAction *> items = menus.first()->actions();
    const QStringList names = {QStringLiteral("Morlen"), QStringLiteral("本窗口"), QStringLiteral("j"),
                               QStringLiteral("图表"), QStringLiteral("表格")};
    const QStringList texts = {QStringLiteral("Tavrel主窗口"), QStringLiteral("关闭提示窗口"),
                               QStringLiteral("--------------"), QStringLiteral("今日提示图表"),
                               QStringLiteral("今日提示表格")};
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), texts[i]);
        QCOMPARE(items[i]->isEnabled(), names[i] != QStringLiteral("j"));
    }
}

void TestReminderWindow::pictureTakenOnceWhenOpened()
{
    ReminderWindow *window = make();
    QSignalSpy opened(window, &ReminderWindow::opened);
    QCOMPARE(m_pictures, 0);
    window->show();
    QCOMPARE(m_pictures, 1);
    QCOMPARE(opened.size(), 1);
    window->hide();
    window->show();
    window->raise();
    QCOMPARE(m_pictures, 1);
    QCOMPARE(opened.size(), 1);
}

void TestReminderWindow::commandsOpenAndClose_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("table") << QStringLiteral("表格") << kNoteCsv << false;
    QTest::newRow("chart") << QStringLiteral("图表") << kPicture << false;
    QTest::newRow("main window") << QStringLiteral("Morlen") << QString() << true;
    QTest::newRow("close") << QStringLiteral("本窗口") << QString() << false;
}

void TestReminderWindow::commandsOpenAndClose()
{
    QFETCH(QString, item);
    QFETCH(QString, path);
    QFETCH(bool, mainWindow);
    ReminderWindow *window = make();
    window->show();
    QSignalSpy closing(window, &ReminderWindow::closing);
    QSignalSpy requested(window, &ReminderWindow::mainWindowRequested);
    m_shell->result = false; // a missing file changes nothing

    window->findChild<QAction *>(item)->trigger();

    if (path.isEmpty()) {
        QVERIFY(m_shell->opened.isEmpty());
    } else {
        QCOMPARE(m_shell->opened.size(), 1);
        QCOMPARE(m_shell->opened.first().first, path);
        QCOMPARE(m_shell->opened.first().second, Shell::Show::Maximised);
    }
    QCOMPARE(requested.size(), mainWindow ? 1 : 0);
    QCOMPARE(closing.size(), 1);
    QVERIFY(!window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window.isNull());
}

void TestReminderWindow::iconDoubleClicksOpenAndClose_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("path");
    QTest::newRow("Image1") << QStringLiteral("Image1") << kNoteCsv;
    QTest::newRow("Image2") << QStringLiteral("Image2") << kPicture;
}

void TestReminderWindow::iconDoubleClicksOpenAndClose()
{
    QFETCH(QString, icon);
    QFETCH(QString, path);
    ReminderWindow *window = make();
    window->show();
    QSignalSpy closing(window, &ReminderWindow::closing);

    QTest::mouseDClick(window->findChild<QLabel *>(icon), Qt::LeftButton, {}, QPoint(10, 10));

    QCOMPARE(m_shell->opened.size(), 1);
    QCOMPARE(m_shell->opened.first().first, path);
    QCOMPARE(m_shell->opened.first().second, Shell::Show::Maximised);
    QCOMPARE(closing.size(), 1);
    QVERIFY(!window->isVisible());
}

void TestReminderWindow::otherButtonDoubleClickDoesNothing()
{
    ReminderWindow *window = make();
    window->show();
    QSignalSpy closing(window, &ReminderWindow::closing);
    QTest::mouseDClick(window->findChild<QLabel *>(QStringLiteral("Image1")), Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(m_shell->opened.isEmpty());
    QCOMPARE(closing.size(), 0);
    QVERIFY(window->isVisible());
}

void TestReminderWindow::closeBoxTellsMainWindow()
{
    ReminderWindow *window = make();
    window->show();
    QSignalSpy closing(window, &ReminderWindow::closing);
    QSignalSpy requested(window, &ReminderWindow::mainWindowRequested);
    QVERIFY(window->close());
    window->close();
    QCOMPARE(closing.size(), 1);
    QCOMPARE(requested.size(), 0);
    QVERIFY(m_shell->opened.isEmpty());
}

void TestReminderWindow::verticalRangeForShortAndTallPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("reachBeyondInner");
    QTest::newRow("short: 200 pixels, 3000 twips") << QSize(300, 200) << 6000;
    QTest::newRow("tall: 1300 pixels, 19500 twips") << QSize(300, 1300) << -1;
}

void TestReminderWindow::verticalRangeForShortAndTallPicture()
{
    QFETCH(QSize, picture);
    QFETCH(int, reachBeyondInner);
    ReminderWindow *window = make(picture);
    window->show();
    const int inner = Twips::fromPixels(window->centralWidget()->height());
    QVERIFY(inner > 0);
    QCOMPARE(window->centralWidget()->height(), window->height() - window->menuBar()->height());
    const int reach = reachBeyondInner < 0 ? 32760 : reachBeyondInner + inner;
    QCOMPARE(int(window->dragState().range.maximum), reach);
    QCOMPARE(int(window->dragState().range.minimum), -reach);
}

void TestReminderWindow::dragEasesPicture()
{
    ReminderWindow *window = make();
    window->show();
    auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));

    sendMouse(picture, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(picture->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(window->dragState().left, 960.0);

    // 30 pixels below and 15 to the right of the grabbed point: one fifteenth of
    // 450 twips down and of 225 across.
    dragTo(picture, QPoint(25, 40));
    QCOMPARE(int(window->dragState().top), 30);
    QCOMPARE(window->dragState().left, 975.0);
    QCOMPARE(picture->pos(), QPoint(65, 2));

    // The grabbed point is where the pointer went, measured from the picture's new corner.
    dragTo(picture, QPoint(10, 10 + 45));
    QCOMPARE(int(window->dragState().top), 75);
    QCOMPARE(picture->pos(), QPoint(65, 5));

    sendMouse(picture, QEvent::MouseButtonRelease, QPoint(10, 55), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(picture->cursor().shape(), Qt::ArrowCursor);

    // Without the button held the picture stays.
    sendMouse(picture, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    QCOMPARE(picture->pos(), QPoint(65, 5));
}

void TestReminderWindow::dragStopsAtEndOfRange()
{
    ReminderWindow *window = make();
    window->show();
    auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    const int maximum = window->dragState().range.maximum;

    sendMouse(picture, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 20; ++i)
        dragTo(picture, QPoint(0, 1000));
    QCOMPARE(int(window->dragState().top), maximum);
    QCOMPARE(picture->y(), Twips::toPixels(maximum));

    // Stopped for good: dragging back up no longer moves it.
    dragTo(picture, QPoint(0, -1000));
    QCOMPARE(int(window->dragState().top), maximum);
    QCOMPARE(picture->y(), Twips::toPixels(maximum));
}

void TestReminderWindow::otherButtonsDoNotDrag()
{
    ReminderWindow *window = make();
    window->show();
    auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    const QPoint start = picture->pos();

    sendMouse(picture, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    QVERIFY(picture->cursor().shape() != Qt::SizeAllCursor);
    sendMouse(picture, QEvent::MouseMove, QPoint(50, 90), Qt::NoButton, Qt::RightButton);
    QCOMPARE(picture->pos(), start);
    QCOMPARE(int(window->dragState().top), 0);
}

void TestReminderWindow::iconFollowsPointer_data()
{
    QTest::addColumn<QPoint>("pointer"); // from the window's outer corner
    QTest::addColumn<QPoint>("place");   // in the inner area
    // 1500 − 200 twips across, 1050 − 700 down: the title and menu bars lie
    // inside the 700 twips and are not allowed for a second time.
    QTest::newRow("inside") << QPoint(100, 70) << QPoint(Twips::toPixels(1300), Twips::toPixels(350));
    // Over the menu bar the icon stops at the inner area's top, within reach.
    QTest::newRow("over the menu bar") << QPoint(300, 5) << QPoint(Twips::toPixels(4500 - 200), 0);
}

void TestReminderWindow::iconFollowsPointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, place);
    ReminderWindow *window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *image2 = window->findChild<QLabel *>(QStringLiteral("Image2"));
    QVERIFY(window->menuBar()->height() > 0);
    QCursor::setPos(window->frameGeometry().topLeft() + pointer);

    dragTo(image2, QPoint(5, 5));
    QCOMPARE(image2->pos(), place);

    // Without the left button held it stays.
    QCursor::setPos(window->frameGeometry().topLeft() + QPoint(200, 90));
    sendMouse(image2, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    QCOMPARE(image2->pos(), place);
}

void TestReminderWindow::wheelMovesPictureWithinRange()
{
    // A list shorter than the window: the wheel moves the picture as a drag does.
    ReminderWindow *window = make(QSize(300, 60));
    window->show();
    auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    const int maximum = window->dragState().range.maximum;
    // A turn over the picture or the icons comes on to the window, which the
    // labels leave it to; an event sent here does not travel, so it goes there.
    const auto turn = [window](int angle) {
        QWheelEvent event(QPointF(80, 40), QPointF(window->mapToGlobal(QPoint(80, 40))), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &event);
    };

    // A notch towards the user lifts the picture one row of the list (450 twips).
    turn(-120);
    QCOMPARE(int(window->dragState().top), -450);
    QCOMPARE(picture->pos(), QPoint(64, -30));
    // It does not leave the range, and it keeps its place across.
    for (int i = 0; i < 40; ++i)
        turn(120);
    QCOMPARE(int(window->dragState().top), maximum);
    QCOMPARE(picture->pos(), QPoint(64, Twips::toPixels(maximum)));
    turn(-120);
    QCOMPARE(int(window->dragState().top), maximum - 450);
}

// A list far taller than the window: only the part on screen is painted, at
// the screen's pixel ratio (more pixels in the same place on a scaled screen).
void TestReminderWindow::onlyThePartOnScreenIsPainted()
{
    ReminderWindow *window = make(QSize(600, 300000));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->repaint();
    const auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    QCOMPARE(picture->geometry(), QRect(64, 0, 600, 300000));
    QCOMPARE(m_pictures, 1);
    QVERIFY(!m_paintings->isEmpty());
    const int inner = window->centralWidget()->height();
    for (const NotingPicture::Painting &painting : std::as_const(*m_paintings)) {
        QVERIFY2(
            painting.area.top() >= 0 && painting.area.bottom() < inner,
            qPrintable(QStringLiteral("painted rows %1..%2").arg(painting.area.top()).arg(painting.area.bottom())));
        QCOMPARE(painting.ratio, window->devicePixelRatioF());
    }

    // Scrolled by the wheel, the rows that come into view are painted.
    m_paintings->clear();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(100, 50), QPointF(window->mapToGlobal(QPoint(100, 50))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &wheel);
    }
    window->repaint();
    const int scrolled = 3 * Twips::toPixels(450);
    QCOMPARE(window->rowsScrolled(), scrolled);
    QCOMPARE(picture->y(), 0);
    QVERIFY(!m_paintings->isEmpty());
    int lowest = 0;
    for (const NotingPicture::Painting &painting : std::as_const(*m_paintings)) {
        QVERIFY(painting.area.top() >= scrolled);
        QVERIFY(painting.area.bottom() < scrolled + inner);
        lowest = std::max(lowest, painting.area.bottom());
    }
    QVERIFY2(lowest >= inner, "the rows brought into view are painted");
}

void TestReminderWindow::scrollBarOnlyForALongList_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a list that fits") << 60 << false;
    QTest::newRow("a list longer than the window") << 3000 << true;
}

// Same place and size as ever; the bar along the right edge of the inner area
// reaches just as far as the last row.
void TestReminderWindow::scrollBarOnlyForALongList()
{
    QFETCH(int, height);
    QFETCH(bool, shown);
    ReminderWindow *window = make(QSize(300, height), 19200, 60);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bar = window->findChild<QScrollBar *>(QStringLiteral("rowScrollBar"));
    QVERIFY(bar);
    QCOMPARE(bar->isVisible(), shown);
    QCOMPARE(window->pos(), QPoint(0, 0));
    if (!shown)
        return;
    QWidget *inner = window->centralWidget();
    QCOMPARE(bar->parentWidget(), inner);
    QCOMPARE(bar->geometry().right(), inner->width() - 1);
    QCOMPARE(bar->geometry().top(), 0);
    QCOMPARE(bar->height(), inner->height());
    QCOMPARE(bar->maximum(), height - inner->height());
}

void TestReminderWindow::keysScrollTheRows_data()
{
    QTest::addColumn<int>("from"); // rows scrolled before the key, in rows of 30 pixels; -1: the end
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to"); // -1: the end; -2: one page down; -3: the end less a page
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("Up at the top") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("PageDown") << 0 << int(Qt::Key_PageDown) << -2;
    QTest::newRow("PageUp") << -1 << int(Qt::Key_PageUp) << -3;
    QTest::newRow("End") << 0 << int(Qt::Key_End) << -1;
    QTest::newRow("Home") << -1 << int(Qt::Key_Home) << 0;
    QTest::newRow("Down at the end") << -1 << int(Qt::Key_Down) << -1;
}

void TestReminderWindow::keysScrollTheRows()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    const int header = 60;
    ReminderWindow *window = make(QSize(300, 3000), 19200, header);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bar = window->findChild<QScrollBar *>(QStringLiteral("rowScrollBar"));
    const int end = bar->maximum();
    const int row = NotingPicture::kBand;
    // The whole rows shown under the header: none is skipped.
    const int page = std::max(row, (window->centralWidget()->height() - header) / row * row);
    bar->setValue(from < 0 ? end : from * row);
    QTest::keyClick(window, Qt::Key(key));
    const int expected = to == -1 ? end : to == -2 ? page : to == -3 ? end - page : to * row;
    QCOMPARE(window->rowsScrolled(), expected);
}

// The title and the column titles stay at the top while the rows under them
// scroll: the pixels under the header are those of the rows further down.
void TestReminderWindow::headerStaysWhileRowsScroll()
{
    const int header = 2 * NotingPicture::kBand;
    ReminderWindow *window = make(QSize(300, 3000), 19200, header);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *picture = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    const auto colourAt = [picture](int y) {
        const QPixmap shot = picture->grab(QRect(0, 0, picture->width(), 200));
        const qreal ratio = shot.devicePixelRatio();
        return shot.toImage().pixelColor(int(10 * ratio), int(y * ratio));
    };
    QCOMPARE(colourAt(header + 5), NotingPicture::bandColour(2));

    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(window->rowsScrolled(), 3 * NotingPicture::kBand);
    QCOMPARE(colourAt(5), NotingPicture::bandColour(0));
    QCOMPARE(colourAt(NotingPicture::kBand + 5), NotingPicture::bandColour(1));
    QCOMPARE(colourAt(header + 5), NotingPicture::bandColour(5));
    QCOMPARE(colourAt(header + NotingPicture::kBand + 5), NotingPicture::bandColour(6));
    // The picture itself has not moved.
    QCOMPARE(picture->y(), 0);
}

// One notch of the wheel is one row of the list, whatever the desktop's lines
// per notch: with three, rows 2 and 3 would never come under the header.
void TestReminderWindow::wheelNotchScrollsOneRow()
{
    const int row = 28;
    ReminderWindow *window = make(QSize(300, 3000), 19200, 60, row);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    turnWheel(window, QPoint(0, -120));
    QCOMPARE(window->rowsScrolled(), row);
    turnWheel(window, QPoint(0, -240));
    QCOMPARE(window->rowsScrolled(), 3 * row);
    turnWheel(window, QPoint(0, 120));
    QCOMPARE(window->rowsScrolled(), 2 * row);
    // Arrow keys step the same.
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(window->rowsScrolled(), 3 * row);
}

void TestReminderWindow::columnsOfAWideListCanBeReached_data()
{
    QTest::addColumn<int>("workArea");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("wide");
    QTest::newRow("fits") << 19200 << QSize(900, 3000) << false;
    // A 1366 pixels wide screen at 2x is 683 wide for the window.
    QTest::newRow("long list at 2x") << 10245 << QSize(900, 3000) << true;
    QTest::newRow("short list at 2x") << 10245 << QSize(900, 60) << true;
}

// A list wider than the window (a scaled screen, a wide date column): a bar
// along the lower edge, the arrow keys and the sideways wheel bring its
// right-hand columns into view, up to the last one whole.
void TestReminderWindow::columnsOfAWideListCanBeReached()
{
    QFETCH(int, workArea);
    QFETCH(QSize, picture);
    QFETCH(bool, wide);
    ReminderWindow *window = make(picture, workArea, 60);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bar = window->findChild<QScrollBar *>(QStringLiteral("columnScrollBar"));
    auto *rows = window->findChild<QScrollBar *>(QStringLiteral("rowScrollBar"));
    auto *shown = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(bar && rows && shown);
    QCOMPARE(bar->isVisible(), wide);
    if (!wide)
        return;
    QWidget *inner = window->centralWidget();
    const int room = inner->width() - (rows->isVisible() ? rows->width() : 0);
    QCOMPARE(bar->geometry(), QRect(0, inner->height() - bar->height(), room, bar->height()));

    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(window->columnsScrolled(), 30);
    QCOMPARE(shown->x(), 64 - 30);
    QTest::keyClick(window, Qt::Key_Left);
    QCOMPARE(window->columnsScrolled(), 0);
    if (rows->isVisible()) {
        turnWheel(window, QPoint(-120, 0));
        QCOMPARE(window->columnsScrolled(), 30);
        // The rows' bar ends above the columns' bar: the last row is not under it.
        QCOMPARE(rows->height(), inner->height() - bar->height());
        QCOMPARE(rows->maximum(), picture.height() - rows->height());
    }
    bar->setValue(bar->maximum());
    QCOMPARE(shown->geometry().right(), room - 1);
}

// Stepping back behind the main window changes the stacking only: the window
// stays on the screen, in its place.
void TestReminderWindow::stepsBackWithoutLeavingTheScreen()
{
    ReminderWindow *window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QSignalSpy closing(window, &ReminderWindow::closing);
    window->setStaysOnTop(false);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());
    window->setStaysOnTop(true);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), QPoint(0, 0));
    QCOMPARE(closing.size(), 0);
}

QTEST_MAIN(TestReminderWindow)
#include "test_reminder_window.moc"
