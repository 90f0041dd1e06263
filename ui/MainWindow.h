#pragma once

#include "ui/Services.h"
#include "ui/TwipsGeometry.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <memory>

class AlarmClock;
struct CommandContext;
class QLabel;
class QPushButton;
class RecordMenu;
class ScheduleStore;
class TrayIcon;
class day3;
struct MainWindowControls;

// The main window: the entry form, the record grid, the query frame and the
// hand-over to the reminder window. It shows things and asks the user; stored
// items change only through the store, and the grid's popup menu is its own object.
class days : public QWidget {
    Q_OBJECT
public:
    explicit days(Services services, QWidget *parent = nullptr);
    ~days() override;

    ScheduleStore &store() { return *m_store; }
    AlarmClock &alarmClock() { return *m_alarmClock; }
    day3 *reminderWindow() const;
    QString noteCsvPath() const;
    QString todaysPictureFile() const;
    QString helpFilePath() const;
    const TwipsGeometry &geometryTwips() const { return m_geometry; }

    void applyResizeLayout();
    // W and H: the client area in twips.
    void applyResizeLayout(int W, int H);
    // "[Tavrel]主窗口": brings the main window up, also from minimised.
    void showMainWindow();

public slots:
    // The window's event handlers, named after the control and the event.
    // Public so tests drive them without waiting for timers.
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Command1_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void TabStrip1_Click(int tab);
    void Combo3_DropDown();
    void DTPicker2_Change(QDate picked);
    void Combo4_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Creates a control at its design place, given in twips, under its designer name.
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
    void createTrayMenu();
    void Form_Load();
    void yield();
    void maximise();
    void openReminderWindow();
    void showTrayMenu(const QPoint &globalPos);
    bool isOverBareSurface(const QMouseEvent *event) const;

    TwipsGeometry m_geometry;
    Services m_services;
    std::unique_ptr<MainWindowControls> ui;
    ScheduleStore *m_store = nullptr;   // owned as a child
    AlarmClock *m_alarmClock = nullptr; // owned as a child
    RecordMenu *m_recordMenu = nullptr; // owned as a child
    std::unique_ptr<CommandContext> m_commands; // what the grid commands work with
    std::unique_ptr<TrayIcon> m_tray;
    QPointer<day3> m_reminderWindow; // deletes itself when closed
    bool m_incompleteReadReported = false;
    bool m_sessionEnding = false;
};
