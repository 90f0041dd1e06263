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
#include <QApplication>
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
    m_inner->installEventFilter(this);
    // The keys scroll the list when the window has the focus.
    setFocusPolicy(Qt::StrongFocus);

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
    placeRowScrollBar();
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
    if (size() != place)
        resize(place);
    m_snapping = false;
}

void ReminderWindow::setVerticalRange()
{
    ReminderDrag::setRange(m_drag, ReminderDrag::verticalRange(Twips::fromPixels(m_pictureLabel->height()),
                                                               Twips::fromPixels(m_inner->height())));
}

void ReminderWindow::placeRowScrollBar()
{
    const int inner = m_inner->height();
    const int header = static_cast<PictureLabel *>(m_pictureLabel)->headerHeight();
    // With the picture at the top, the last row comes just into view at the end.
    const int beyond = m_pictureLabel->height() - inner;
    m_rowScrollBar->setRange(0, std::max(0, beyond));
    m_rowScrollBar->setSingleStep(Twips::toPixels(ReminderDrag::kWheelStep));
    m_rowScrollBar->setPageStep(std::max(m_rowScrollBar->singleStep(), inner - header));
    const int width = m_rowScrollBar->sizeHint().width();
    m_rowScrollBar->setGeometry(m_inner->width() - width, 0, width, inner);
    m_rowScrollBar->setVisible(beyond > 0);
    m_rowScrollBar->raise();
}

int ReminderWindow::rowsScrolled() const
{
    return m_rowScrollBar->value();
}

void ReminderWindow::keyPressEvent(QKeyEvent *event)
{
    // The keys of a list: a row, a page, either end.
    static constexpr std::pair<int, QAbstractSlider::SliderAction> kKeys[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},   {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub}, {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},     {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    if (m_rowScrollBar->maximum() > 0 && event->modifiers() == Qt::NoModifier) {
        for (const auto &[key, action] : kKeys) {
            if (event->key() == key) {
                m_rowScrollBar->triggerAction(action);
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

void ReminderWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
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
    m_pictureLabel->move(Twips::toPixels(m_drag.left), Twips::toPixels(m_drag.top));
}

void ReminderWindow::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A list longer than the window scrolls under its header, as its scroll bar does.
    if (m_rowScrollBar->maximum() > 0) {
        const int notches = angle.y() / ReminderDrag::kWheelNotch;
        m_rowScrollBar->setValue(m_rowScrollBar->value() -
                                 notches * QApplication::wheelScrollLines() * m_rowScrollBar->singleStep());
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
            placeRowScrollBar();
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
