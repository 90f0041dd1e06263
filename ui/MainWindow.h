#pragma once

#include "core/GridModel.h"
#include "core/ScheduleFile.h"
#include "ui/Services.h"
#include "ui/TwipsGeometry.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AlarmClock;
class GridView;
class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class TrayIcon;
class day3;
class DropDownBox;

// The main window: entry form, record grid, query frame, the start-up load,
// the alarm clock and the hand-over to the reminder window.
class days : public QWidget {
    Q_OBJECT
public:
    explicit days(Services services, QWidget *parent = nullptr);
    ~days() override;

    // Entry form.
    QTabWidget *TabStrip1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    DropDownBox *Combo3 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Combo4 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *Combo2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command6 = nullptr;

    // Record list.
    QGroupBox *Frame2 = nullptr;
    GridView *MSFlexGrid1 = nullptr;
    GridView *MSFlexGrid2 = nullptr; // the today grid, never shown

    // Query and output.
    QGroupBox *Frame3 = nullptr;
    QLabel *Label4 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *Command1 = nullptr;
    QFrame *Line4 = nullptr;
    QFrame *Line3 = nullptr;
    QLabel *Label8 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Picture2 = nullptr;
    QPushButton *Command5 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label6 = nullptr;

    // Hidden state boxes and timers.
    QLineEdit *Text2 = nullptr; // delay counter shared by Timer2 and Timer3
    QLineEdit *Text3 = nullptr; // minute of the last alarm message
    QTimer *Timer1 = nullptr;   // one-shot start-up load
    QTimer *Timer2 = nullptr;   // deferred opening of the reminder window
    QTimer *Timer3 = nullptr;   // deferred opening of the table export
    QTimer *Timer4 = nullptr;   // alarm clock

    // Popup menus: the record grid's and the tray's.
    QMenu *cj = nullptr;
    QAction *标记 = nullptr;
    QMenu *更改 = nullptr;
    QAction *重新 = nullptr;
    QAction *复制工作 = nullptr;
    QAction *复制日期 = nullptr;
    QAction *复制表 = nullptr;
    QAction *上传表格 = nullptr;
    QAction *排序 = nullptr;
    QMenu *过滤 = nullptr;
    QAction *查找工作 = nullptr;
    QAction *工作完成 = nullptr;
    QAction *自定义标记 = nullptr;
    QAction *删除 = nullptr;
    QAction *退出 = nullptr;
    QMenu *tim = nullptr;

    GridModel &recordGrid() { return m_recordGrid; }
    GridModel &todayGrid() { return m_todayGrid; }
    const ScheduleFile &scheduleFile() const { return m_file; }
    // False after a load that could not read the data file whole: rewriting it
    // from the grid would lose what was not read.
    bool scheduleFileReadWhole() const { return m_fileReadWhole; }
    AlarmClock &alarmClock() { return *m_alarmClock; }
    day3 *reminderWindow() const;
    QString noteCsvPath() const;
    QString todaysPictureFile() const;
    QString helpFilePath() const;

    // Handlers, public so tests can drive them without waiting.
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Command5_Click();
    void Command6_Click();
    void Command1_Click();
    void Command3_Click();
    void TabStrip1_Click(int tab);
    void Combo3_DropDown();
    void DTPicker2_Change(QDate picked);
    void Combo4_LostFocus();
    void applyResizeLayout();
    // "[Tavrel]主窗口": brings the main window up, also from minimised.
    void showMainWindow();
    // W and H: the client area in twips.
    void applyResizeLayout(int W, int H);
    const TwipsGeometry &geometryTwips() const { return m_geometry; }
    // The record items of cj follow the last query (only "全部" enables them).
    void setRecordItemsEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Creates a control at its design place, given in twips.
    template <typename W> W *place(W *widget, const char *name, int left, int top, int width, int height)
    {
        widget->setObjectName(QString::fromUtf8(name));
        m_geometry.set(widget, QRect(left, top, width, height));
        return widget;
    }
    QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height);
    QPushButton *button(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                        int height);
    void createEntryForm();
    void connectEntryForm();
    void createRecordList();
    void createQueryFrame();
    void createHiddenControls();
    void createMenus();
    void Form_Load();
    void yield();
    void maximise();
    void openReminderWindow();
    void MSFlexGrid1_MouseDown(const QPoint &globalPos);
    void showTrayMenu(const QPoint &globalPos);

    TwipsGeometry m_geometry;
    Services m_services;
    ScheduleFile m_file;
    GridModel m_recordGrid;
    GridModel m_todayGrid;
    std::unique_ptr<AlarmClock> m_alarmClock;
    std::unique_ptr<TrayIcon> m_tray;
    QPointer<day3> m_reminderWindow; // deletes itself when closed
    bool m_incompleteReadReported = false;
    bool m_fileReadWhole = true; // the last load read every line of the data file
    bool m_sessionEnding = false;
};
