#pragma once

#include "core/rules/DateKind.h"

#include "output/GridMeasures.h"
#include "ui/common/QueryState.h"
#include "ui/common/Services.h"
#include "ui/common/TwipsGeometry.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class GridView;
class QLabel;
class QMenu;
class QPushButton;
class RecordMenu;
class ScheduleStore;
struct MainWindowControls;

// The main window: the entry form, the record grid with its popup menu, and
// the query frame. It shows what the store holds and asks the user; it saves
// an entry and runs a query through the store. What the program does on its
// own (the start-up load, the alarms, the tray, the reminder window) belongs
// to Program, which listens to the requests below.
class MainWindow : public QWidget, public QueryState {
    Q_OBJECT
public:
    MainWindow(Services services, ScheduleStore &store, QWidget *parent = nullptr);
    ~MainWindow() override;

    GridView &recordView() const;
    // The record grid's cell sizes, which today's picture is drawn with too.
    GridMeasures gridMeasures() const;
    RecordMenu &recordMenu() const { return *m_recordMenu; }
    const TwipsGeometry &geometryTwips() const { return m_geometry; }

    // QueryState
    QDate referenceDate() const override;
    QString periodText() const override;
    void reloadEveryRecord() override;

    // The menu the tray icon shows; it also opens over the window's bare surface.
    void setTrayMenu(QMenu *menu) { m_trayMenu = menu; }
    // Whether the tray icon shows: with it, closing the window hides it there;
    // without it, closing asks whether to end the program rather than leave
    // nothing to come back to.
    void setTrayCheck(std::function<bool()> trayShown) { m_trayShown = std::move(trayShown); }
    // "今天提示" is disabled while the reminder window is open.
    void setTodayButtonEnabled(bool enabled);

    void applyResizeLayout();
    // W and H: the client area in twips.
    void applyResizeLayout(int W, int H);
    // "[Tavrel]主窗口": brings the main window up, also from minimised.
    void showMainWindow();
    // "添加提醒...": the main window up with the summary box taking the keys.
    void showForNewEntry();

signals:
    void todayReminderRequested(); // 今天提示
    void helpRequested();          // 帮助
    void tableExportRequested();   // 表格打印
    void colourChartRequested();   // 彩色图表
    void endRequested();           // "是" to ending the program on closing without a tray

public slots:
    // What the user asks in the window; public so tests call them directly.
    void saveEntry();
    void queryPeriod();
    void applyDateKind(int tab);
    void showDatePicker();
    void followPickedDate(QDate picked);
    void takePickedDate(QDate picked);
    // The lunar tab's date box drops down the lunar month, 闰 and day; 确定 takes them.
    void showLunarChoice();
    void takeLunarChoice();
    // The 重复 tab's date box drops down the 重复 list and its boxes; 确定 takes them.
    void createRepeatChoice();
    void showRepeatChoice();
    void takeRepeatChoice();
    // The kind the tab enters: its own, or on the 重复 tab the one chosen in the list.
    DateKind enteredKind(int tab) const;
    void normaliseTimeBox();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
    void fitSurface();
    // What a paint of the window brings: 今天提示 enabled, and the window maximised.
    void followPaint();
    void createEntryForm();
    void fitDateBoxes(int tab);
    void connectEntryForm();
    void createRecordList();
    // The line under the grid's titles telling how to add an item, shown
    // while the data file holds none.
    void updateEmptyListHint();
    void createQueryFrame();
    void loadForm();
    void yield();
    void maximise();
    void showTrayMenu(const QPoint &globalPos);
    bool isOverBareSurface(const QMouseEvent *event) const;

    // The date box's width on the specified tabs, in twips, and what the
    // lunar or single-day tab adds to it.
    static constexpr int kDateBoxWidth = 1200;
    // The client area the form was drawn for, in twips.
    static constexpr int kFormWidth = 11880;
    static constexpr int kFormHeight = 8700;
    int m_dateBoxExtra = 0;
    TwipsGeometry m_geometry;
    Services m_services;
    ScheduleStore &m_store;
    std::unique_ptr<MainWindowControls> m_ui;
    RecordMenu *m_recordMenu = nullptr; // owned as a child
    QMenu *m_trayMenu = nullptr;
    bool m_sessionEnding = false;
    std::function<bool()> m_trayShown;
};
