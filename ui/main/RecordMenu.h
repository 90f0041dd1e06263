#pragma once

#include <QObject>
#include <array>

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

    // The menu's items that run a command; the commands connect to them.
    enum class Item {
        MarkDone,
        Remark,
        CopyWorkText,
        CopyDate,
        CopyChart,
        SaveChart,
        SortByTime,
        FindWorkText,
        ShowDoneOnly,
        FindCustomMark,
        DeleteRecords,
        Back,
        EditRecord,
        ExportCalendar,
        ImportCalendar,
        AddFestivals,
        ImportHolidays,
    };
    QAction *action(Item item) const;

private:
    void setRecordItemsEnabled(bool enabled);

    GridView &m_grid;
    QMenu *m_menu = nullptr; // objectName "cj"
    QMenu *m_changeMarkMenu = nullptr;
    QMenu *m_filterMenu = nullptr;
    std::array<QAction *, 17> m_actions{};
};
