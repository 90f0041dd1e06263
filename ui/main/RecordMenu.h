#pragma once

#include <QObject>

class GridView;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class ScheduleStore;

// The record grid's popup menu and its items. The items that change
// stored records (标记, 更改, 删除, 修改) follow the store: they are offered only while
// the grid lists every stored record.
class RecordMenu : public QObject {
    Q_OBJECT
public:
    RecordMenu(ScheduleStore &store, GridView &grid, QWidget *parent);

    QMenu *menu() const { return m_menu; }
    // Opens on a right-button press over the grid when a record row is selected.
    void popupAt(const QPoint &globalPos);

    QAction *markDone = nullptr;
    QMenu *changeMarkMenu = nullptr;
    QAction *remark = nullptr;
    QAction *copyWorkText = nullptr;
    QAction *copyDate = nullptr;
    QAction *copyChart = nullptr;
    QAction *saveChart = nullptr;
    QAction *sortByTime = nullptr;
    QMenu *filterMenu = nullptr;
    QAction *findWorkText = nullptr;
    QAction *showDoneOnly = nullptr;
    QAction *findCustomMark = nullptr;
    QAction *deleteRecords = nullptr;
    QAction *backItem = nullptr;
    QAction *editRecord = nullptr; // after 返回: changes one record in a dialog
    QAction *exportCalendar = nullptr;

private:
    void setRecordItemsEnabled(bool enabled);

    GridView &m_grid;
    QMenu *m_menu = nullptr; // objectName "cj"
};
