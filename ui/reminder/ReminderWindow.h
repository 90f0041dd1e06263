#pragma once

#include "ui/reminder/ReminderDrag.h"

#include <QColor>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPainter;
class QScrollBar;
class QTimer;
class Dialogs;
class Shell;

// The picture the reminder window shows: its size in the window's own units,
// and a painting of any part of it. The window asks only for the part on
// screen, so a list of thousands of rows costs what the window shows.
class ReminderPicture {
public:
    virtual ~ReminderPicture() = default;
    virtual QSize size() const = 0;
    // Paints at least `area` (the picture's own coordinates, which are the
    // painter's) at the device pixel ratio of the painter's device.
    virtual void paint(QPainter &painter, const QRect &area) const = 0;
    // The height of the rows at the top that stay in view while the others
    // scroll (the list's title and column titles); 0 when none do.
    virtual int headerHeight() const { return 0; }
    // The height of one row under the header, the step of the wheel and the
    // arrow keys; 0 when the rows have no one height.
    virtual int rowHeight() const { return 0; }
};

// What the reminder window takes from the main window and the desktop.
struct ReminderWindowSetup {
    Shell *shell = nullptr;                     // opens the table and the picture
    Dialogs *dialogs = nullptr;                 // tells a file that could not be opened
    QString noteCsvPath;                        // program folder + "/note.csv"
    std::function<QString()> todaysPicturePath; // named after the reference date when it is opened
    // The today grid as it looks when the window opens; later changes of the
    // grid do not reach it. Painted at the screen's pixel ratio, so it is sharp
    // on a scaled screen.
    std::function<std::unique_ptr<ReminderPicture>()> takePicture;
    // Today's list as text, which a screen reader reads for the picture.
    std::function<QString()> todaysItemsText;
    std::function<int()> workAreaWidthTwips; // desktop work-area width
    // The height the user gave the window, frame included, in twips (0: the
    // default), and where a new one is kept once the user has made it.
    std::function<int()> keptHeightTwips;
    std::function<void(int twips)> keepHeight;
    QColor desktopColour = QColor(0x3a, 0x6e, 0xa5); // the system desktop colour
};

// Today's reminder window: a topmost strip along the top of the screen with the
// picture of today's list, which the user can drag about, and the two icons
// that open the list as a table or as a picture. It deletes itself when closed.
// Its place and width are fixed; the user may drag its lower edge down to the
// bottom of the screen, and the height is kept for the next time.
class ReminderWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReminderWindow(ReminderWindowSetup setup, QWidget *parent = nullptr);

    // Showing it the first time is its load: the picture is taken then, before
    // the first resize works out the drag range.
    void setVisible(bool visible) override;

    // The hidden drag state (press point, offsets, VScroll1's range and value).
    const ReminderDrag::PictureDrag &dragState() const { return m_drag; }
    // How far the rows below the header are scrolled, in pixels (the scroll bar's value).
    int rowsScrolled() const;
    // How far the picture is moved left to bring its right-hand columns into view, in pixels.
    int columnsScrolled() const;

    // Whether the strip stays above other windows: it steps back while the
    // main window is in use, so that it covers none of its entry form.
    void setStaysOnTop(bool onTop);

signals:
    void opened();              // loaded; "今天提示" is disabled while it is open
    void mainWindowRequested(); // menu item Morlen
    void closing();             // about to close, however it is closed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void load();
    QSize clientSize() const;
    QMargins frameMargins() const;
    void placePicture();
    void snapIntoPlace();
    void setVerticalRange();
    // The scroll bars along the right and the lower edge, shown while the list
    // is longer or wider than the window.
    void placeScrollBars();
    int rowStep() const;
    // The client height the window is given: the kept one within the screen, or the default.
    int wantedHeight(int defaultHeight, int screenHeight) const;
    void keepHeightNow();
    void openAndClose(const QString &path);
    void followPointer(QLabel *icon);
    bool pictureMouseEvent(QEvent *event);

    ReminderWindowSetup m_setup;
    ReminderDrag::PictureDrag m_drag;
    bool m_loaded = false;
    bool m_closed = false;
    bool m_snapping = false;
    int m_keptHeightTwips = 0; // the whole window's height the user chose; 0: the default
    bool m_heightToKeep = false;
    QMargins m_placedFrame; // the frame the window was last put in place with
    int m_placedHeight = 0; // and the client height it was given then
    QTimer *m_keepHeightTimer = nullptr;

    QWidget *m_inner = nullptr;
    QLabel *m_tableIcon = nullptr;
    QLabel *m_chartIcon = nullptr;
    QLabel *m_pictureLabel = nullptr; // paints the picture taken at the load
    QScrollBar *m_rowScrollBar = nullptr;
    QScrollBar *m_columnScrollBar = nullptr;
    QAction *m_mainWindowItem = nullptr;
    QAction *m_closeItem = nullptr;
    QAction *m_separatorItem = nullptr;
    QAction *m_pictureItem = nullptr;
    QAction *m_tableItem = nullptr;
};
