#include "ui/reminder/ReminderWindow.h"

#include "output/Twips.h"
#include "platform/Shell.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/MenuActions.h"
#include "ui/common/MenuSeparatorAccessible.h"
#include "ui/common/StepTiming.h"
#include "ui/reminder/ReminderIcons.h"
#include "ui/reminder/ReminderPlace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// Measures of the controls, in twips.
constexpr int kIconSize = 480;
constexpr int kIconTop = 120;
constexpr int kImage2Left = 480;
constexpr int kPictureLeft = 960;
// A height the user gave the window is kept this long after the last change of it.
constexpr int kKeepHeightDelayMs = 1000;

QLabel *makeIcon(QWidget *parent, const char *name, const QImage &image, int left)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(QString::fromLatin1(name));
    icon->setPixmap(QPixmap::fromImage(image));
    icon->setGeometry(Twips::rect(left, kIconTop, kIconSize, kIconSize));
    return icon;
}

// Picture1: paints the part of today's picture that is on screen, whenever it
// is asked to; no image of the whole list is ever made.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget *parent) : QLabel(parent) {}
    void setPicture(std::unique_ptr<const ReminderPicture> picture)
    {
        m_picture = std::move(picture);
        update();
    }
    int headerHeight() const { return m_picture ? m_picture->headerHeight() : 0; }
    int rowHeight() const { return m_picture ? m_picture->rowHeight() : 0; }
    // The rows under the header are shown from this many pixels further down the picture.
    void setRowsScrolled(int pixels)
    {
        if (pixels == m_scrolled)
            return;
        m_scrolled = pixels;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_picture)
            return;
        if (!m_painted) {
            m_painted = true;
            StepTiming::mark("reminder-picture-painted");
        }
        QPainter painter(this);
        const QRect asked = event->rect();
        // The header stays at the top; the rows under it come from further down.
        const int header = m_scrolled > 0 ? std::min(headerHeight(), height()) : 0;
        if (const QRect top = asked.intersected(QRect(0, 0, width(), header)); !top.isEmpty()) {
            painter.save();
            painter.setClipRect(top);
            m_picture->paint(painter, top);
            painter.restore();
        }
        const QRect rows = asked.intersected(QRect(0, header, width(), height() - header));
        if (rows.isEmpty())
            return;
        painter.setClipRegion(event->region().intersected(rows));
        painter.translate(0, -m_scrolled);
        m_picture->paint(painter, rows.translated(0, m_scrolled));
    }

private:
    std::unique_ptr<const ReminderPicture> m_picture;
    int m_scrolled = 0;
    bool m_painted = false;
};

// Read by a screen reader as the picture it is (a label without a pixmap would
// be read as text), with its name and the description of today's items.
QAccessibleInterface *pictureAccessibility(const QString &className, QObject *object)
{
    if (className != QLatin1String("PictureLabel") || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
}

} // namespace

ReminderWindow::ReminderWindow(ReminderWindowSetup setup, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("day3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("今日提示 Alarm "));

    m_inner = new QWidget(this);
    m_inner->setAutoFillBackground(true);
    QPalette palette = m_inner->palette();
    palette.setColor(QPalette::Window, m_setup.desktopColour);
    m_inner->setPalette(palette);
    setCentralWidget(m_inner);

    m_tableIcon = makeIcon(m_inner, "Image1", ReminderIcons::tablePage(), 0);
    m_tableIcon->setAccessibleName(ReminderIcons::tablePageName);
    m_chartIcon = makeIcon(m_inner, "Image2", ReminderIcons::pencilHolder(), kImage2Left);
    m_chartIcon->setAccessibleName(ReminderIcons::pencilHolderName);

    // Created last, so it lies above the icons it is dragged over.
    static const bool pictureReadAsPicture = [] {
        QAccessible::installFactory(pictureAccessibility);
        return true;
    }();
    Q_UNUSED(pictureReadAsPicture)
    m_pictureLabel = new PictureLabel(m_inner);
    m_pictureLabel->setObjectName(QStringLiteral("Picture1"));
    m_pictureLabel->setFrameShape(QFrame::NoFrame);
    m_pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pictureLabel->setGeometry(Twips::toPixels(kPictureLeft), 0, 0, 0);

    for (QLabel *control : {m_tableIcon, m_chartIcon, m_pictureLabel})
        control->installEventFilter(this);

    // Over the picture, along the right edge: scrolls the rows under the header.
    m_rowScrollBar = new QScrollBar(Qt::Vertical, m_inner);
    m_rowScrollBar->setObjectName(QStringLiteral("rowScrollBar"));
    m_rowScrollBar->setAccessibleName(QStringLiteral("今日提示列表"));
    m_rowScrollBar->setFocusPolicy(Qt::NoFocus);
    m_rowScrollBar->hide();
    connect(m_rowScrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { static_cast<PictureLabel *>(m_pictureLabel)->setRowsScrolled(value); });
    // Along the lower edge: brings the right-hand columns of a list wider than
    // the window into view (a large font or a scaled screen).
    m_columnScrollBar = new QScrollBar(Qt::Horizontal, m_inner);
    m_columnScrollBar->setObjectName(QStringLiteral("columnScrollBar"));
    m_columnScrollBar->setAccessibleName(QStringLiteral("今日提示列表横向位置"));
    m_columnScrollBar->setFocusPolicy(Qt::NoFocus);
    m_columnScrollBar->hide();
    connect(m_columnScrollBar, &QScrollBar::valueChanged, this, [this] { placePicture(); });
    m_inner->installEventFilter(this);
    // The keys scroll the list when the window has the focus.
    setFocusPolicy(Qt::StrongFocus);

    m_keptHeightTwips = m_setup.keptHeightTwips ? std::max(m_setup.keptHeightTwips(), 0) : 0;
    m_keepHeightTimer = new QTimer(this);
    m_keepHeightTimer->setObjectName(QStringLiteral("keepHeightTimer"));
    m_keepHeightTimer->setSingleShot(true);
    m_keepHeightTimer->setInterval(kKeepHeightDelayMs);
    connect(m_keepHeightTimer, &QTimer::timeout, this, &ReminderWindow::keepHeightNow);

    buildMenu();
    snapIntoPlace();
}

void ReminderWindow::buildMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("打开"));
    m_mainWindowItem = addNamedAction(menu, "Morlen", QStringLiteral("Tavrel主窗口"));
    m_closeItem = addNamedAction(menu, "本窗口", QStringLiteral("关闭提示窗口"));
    m_separatorItem = addNamedAction(menu, "j", QStringLiteral("--------------"));
    m_separatorItem->setEnabled(false);
    nameMenuSeparator(m_separatorItem);
    m_pictureItem = addNamedAction(menu, "图表", QStringLiteral("今日提示图表"));
    m_tableItem = addNamedAction(menu, "表格", QStringLiteral("今日提示表格"));

    connect(m_mainWindowItem, &QAction::triggered, this, [this] {
        emit mainWindowRequested();
        close();
    });
    connect(m_closeItem, &QAction::triggered, this, &QWidget::close);
    connect(m_pictureItem, &QAction::triggered, this,
            [this] { openAndClose(m_setup.todaysPicturePath ? m_setup.todaysPicturePath() : QString()); });
    connect(m_tableItem, &QAction::triggered, this, [this] { openAndClose(m_setup.noteCsvPath); });
}

void ReminderWindow::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        load();
    }
    QMainWindow::setVisible(visible);
}

void ReminderWindow::load()
{
    // The picture is taken once; a later opening of the list brings this window
    // forward with the picture it already has.
    std::unique_ptr<ReminderPicture> picture = m_setup.takePicture ? m_setup.takePicture() : nullptr;
    const QSize size = picture ? picture->size() : QSize();
    static_cast<PictureLabel *>(m_pictureLabel)->setPicture(std::move(picture));
    m_pictureLabel->setAccessibleName(QStringLiteral("今日提示"));
    if (m_setup.todaysItemsText)
        m_pictureLabel->setAccessibleDescription(m_setup.todaysItemsText());
    // Sized in the window's own units: on a scaled screen it is painted with more pixels in the same place.
    m_pictureLabel->resize(size);
    m_drag.top = 0;
    m_drag.left = kPictureLeft;
    placeScrollBars();
    emit opened();
}

QMargins ReminderWindow::frameMargins() const
{
    // Known once the window manager has framed the window; none before that.
    if (const QWindow *window = windowHandle())
        return window->frameMargins();
    return {};
}

QSize ReminderWindow::clientSize() const
{
    int workArea = 0;
    if (m_setup.workAreaWidthTwips)
        workArea = m_setup.workAreaWidthTwips();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        workArea = Twips::fromPixels(screen->availableGeometry().width());
    // The measures are those of the whole window, its frame included.
    return ReminderPlace::clientSizeFor(workArea, frameMargins());
}

int ReminderWindow::wantedHeight(int defaultHeight, int screenHeight) const
{
    if (m_keptHeightTwips <= 0)
        return defaultHeight;
    const QMargins frame = frameMargins();
    const int kept = Twips::toPixels(m_keptHeightTwips) - frame.top() - frame.bottom();
    return std::clamp(kept, defaultHeight, std::max(defaultHeight, screenHeight));
}

void ReminderWindow::snapIntoPlace()
{
    // A move or resize made here comes back as an event; the flag stops it from
    // snapping again while this one is under way.
    if (m_snapping)
        return;
    m_snapping = true;
    if (pos() != QPoint(0, 0))
        move(0, 0);
    const QSize place = clientSize();
    const QMargins frame = frameMargins();
    // Taller down to the bottom of the screen, never shorter or wider: the
    // window manager is told so, and lets only the lower edge be dragged.
    const QScreen *screen =
        windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() - frame.top() - frame.bottom() : 0;
    setMinimumSize(place);
    setMaximumSize(place.width(), std::max(place.height(), screenHeight));
    const QSize wanted(place.width(), wantedHeight(place.height(), screenHeight));
    if (size() != wanted)
        resize(wanted);
    m_placedFrame = frame;
    m_placedHeight = wanted.height();
    m_snapping = false;
}

void ReminderWindow::keepHeightNow()
{
    m_keepHeightTimer->stop();
    if (!m_heightToKeep)
        return;
    m_heightToKeep = false;
    if (m_setup.keepHeight)
        m_setup.keepHeight(m_keptHeightTwips);
}

void ReminderWindow::setVerticalRange()
{
    ReminderDrag::setRange(m_drag, ReminderDrag::verticalRange(Twips::fromPixels(m_pictureLabel->height()),
                                                               Twips::fromPixels(m_inner->height())));
}

int ReminderWindow::rowStep() const
{
    const int row = static_cast<PictureLabel *>(m_pictureLabel)->rowHeight();
    return row > 0 ? row : Twips::toPixels(ReminderDrag::kWheelStep);
}

void ReminderWindow::placeScrollBars()
{
    const int innerHeight = m_inner->height();
    const int innerWidth = m_inner->width();
    const int header = static_cast<PictureLabel *>(m_pictureLabel)->headerHeight();
    const int barWidth = m_rowScrollBar->sizeHint().width();
    const int barHeight = m_columnScrollBar->sizeHint().height();
    // Where the picture's right edge lies in its own place, before any drag.
    const int right = Twips::toPixels(kPictureLeft) + m_pictureLabel->width();
    // Each bar takes room from the other's direction: decided twice, the second time for good.
    bool rows = m_pictureLabel->height() > innerHeight;
    bool columns = right > innerWidth - (rows ? barWidth : 0);
    rows = m_pictureLabel->height() > innerHeight - (columns ? barHeight : 0);
    columns = right > innerWidth - (rows ? barWidth : 0);
    const int shownHeight = innerHeight - (columns ? barHeight : 0);
    const int shownWidth = innerWidth - (rows ? barWidth : 0);

    // With the picture at the top, the last row comes just into view at the end.
    const int row = rowStep();
    m_rowScrollBar->setRange(0, rows ? m_pictureLabel->height() - shownHeight : 0);
    m_rowScrollBar->setSingleStep(row);
    // A page is the whole rows the window shows under the header: none is skipped.
    m_rowScrollBar->setPageStep(std::max(row, (shownHeight - header) / row * row));
    m_rowScrollBar->setGeometry(innerWidth - barWidth, 0, barWidth, shownHeight);
    m_rowScrollBar->setVisible(rows);
    m_rowScrollBar->raise();

    m_columnScrollBar->setRange(0, columns ? right - shownWidth : 0);
    m_columnScrollBar->setSingleStep(Twips::toPixels(ReminderDrag::kWheelStep));
    m_columnScrollBar->setPageStep(
        std::max(m_columnScrollBar->singleStep(), shownWidth - Twips::toPixels(kPictureLeft)));
    m_columnScrollBar->setGeometry(0, innerHeight - barHeight, shownWidth, barHeight);
    m_columnScrollBar->setVisible(columns);
    m_columnScrollBar->raise();
}

int ReminderWindow::rowsScrolled() const
{
    return m_rowScrollBar->value();
}

int ReminderWindow::columnsScrolled() const
{
    return m_columnScrollBar->value();
}

void ReminderWindow::setStaysOnTop(bool onTop)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == windowFlags())
        return;
    // Told to the window system directly: QWidget::setWindowFlags would take
    // the window off the screen and show it again, in front of everything.
    overrideWindowFlags(flags);
    QWindow *window = windowHandle();
    if (!window)
        return;
    // Some window managers (icewm) take a window out of the top layer only
    // when it asked for another layer first: the bottom one is asked for and
    // left again at once, which leaves the window among the others.
    if (!onTop)
        window->setFlags(flags | Qt::WindowStaysOnBottomHint);
    window->setFlags(flags);
}

void ReminderWindow::keyPressEvent(QKeyEvent *event)
{
    // The keys of a list: a row, a page, either end; left and right across the columns.
    struct Key {
        int key;
        bool rows;
        QAbstractSlider::SliderAction action;
    };
    static constexpr Key kKeys[] = {
        {Qt::Key_Up, true, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, true, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, true, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, true, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, true, QAbstractSlider::SliderToMinimum},
        {Qt::Key_End, true, QAbstractSlider::SliderToMaximum},
        {Qt::Key_Left, false, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, false, QAbstractSlider::SliderSingleStepAdd},
    };
    if (event->modifiers() == Qt::NoModifier) {
        for (const Key &key : kKeys) {
            QScrollBar *bar = key.rows ? m_rowScrollBar : m_columnScrollBar;
            if (event->key() == key.key && bar->maximum() > 0) {
                bar->triggerAction(key.action);
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

void ReminderWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A height other than the one last asked for, under the same frame, is the
    // user's: the lower edge dragged. One that comes with a new frame is the
    // window manager framing the window.
    if (!m_snapping && m_loaded && isVisible() && frameMargins() == m_placedFrame &&
        event->size().height() != m_placedHeight) {
        const QMargins frame = frameMargins();
        m_keptHeightTwips = Twips::fromPixels(event->size().height() + frame.top() + frame.bottom());
        m_heightToKeep = true;
        m_keepHeightTimer->start();
    }
    snapIntoPlace();
    setVerticalRange();
}

void ReminderWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    snapIntoPlace();
}

void ReminderWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    keepHeightNow();
    if (event->isAccepted() && !m_closed) {
        m_closed = true;
        emit closing();
    }
}

void ReminderWindow::openAndClose(const QString &path)
{
    // A file the desktop cannot open is told with its full path; the window
    // closes all the same.
    if (m_setup.shell)
        openDocumentOrTell(*m_setup.shell, m_setup.dialogs, this, path, Shell::Show::Maximised);
    close();
}

void ReminderWindow::followPointer(QLabel *icon)
{
    // The window's coordinates start at the outer corner of its frame.
    const QPoint pointer = QCursor::pos() - frameGeometry().topLeft();
    icon->move(ReminderPlace::iconPlace(pointer, m_inner->size(), icon->size()));
}

void ReminderWindow::placePicture()
{
    m_pictureLabel->move(Twips::toPixels(m_drag.left) - m_columnScrollBar->value(), Twips::toPixels(m_drag.top));
}

void ReminderWindow::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A list longer than the window scrolls under its header, as its scroll
    // bar does: a notch is one row, so every row comes into view in turn.
    if (m_rowScrollBar->maximum() > 0) {
        const int rowNotches = angle.y() / ReminderDrag::kWheelNotch;
        const int columnNotches = angle.x() / ReminderDrag::kWheelNotch;
        m_rowScrollBar->setValue(m_rowScrollBar->value() - rowNotches * m_rowScrollBar->singleStep());
        m_columnScrollBar->setValue(m_columnScrollBar->value() - columnNotches * m_columnScrollBar->singleStep());
        event->accept();
        return;
    }
    if (ReminderDrag::wheel(m_drag, angle.x(), angle.y()))
        placePicture();
    event->accept();
}

bool ReminderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inner) {
        if (event->type() == QEvent::Resize)
            placeScrollBars();
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == m_pictureLabel)
        return pictureMouseEvent(event);
    if (watched != m_tableIcon && watched != m_chartIcon)
        return QMainWindow::eventFilter(watched, event);

    auto *icon = static_cast<QLabel *>(watched);
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (icon == m_tableIcon)
            m_tableItem->trigger();
        else
            m_pictureItem->trigger();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        followPointer(icon);
        return true;
    }
    return false;
}

bool ReminderWindow::pictureMouseEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // The event's position is in the picture's own coordinates, which move with it.
    const double x = mouse->position().x() * Twips::kPerPixel;
    const double y = mouse->position().y() * Twips::kPerPixel;

    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        ReminderDrag::press(m_drag, x, y, Twips::fromPixels(m_pictureLabel->x()));
        m_pictureLabel->setCursor(Qt::SizeAllCursor);
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        if (ReminderDrag::moveTo(m_drag, x, y))
            placePicture();
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    m_pictureLabel->setCursor(Qt::ArrowCursor);
    return true;
}

#include "ReminderWindow.moc"
