#pragma once

#include <QObject>

class GridView;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class ScheduleStore;

// The record grid's popup menu `cj` and its items. The items that change
// stored records (标记, 更改, 删除) follow the store: they are offered only while
// the grid lists every stored record.
class RecordMenu : public QObject {
    Q_OBJECT
public:
    RecordMenu(ScheduleStore &store, GridView &grid, QWidget *parent);

    QMenu *menu() const { return cj; }
    // Opens on a right-button press over the grid when a record row is selected.
    void popupAt(const QPoint &globalPos);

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
    QAction *导出日历 = nullptr;

private:
    void setRecordItemsEnabled(bool enabled);

    GridView &m_grid;
    QMenu *cj = nullptr;
};
