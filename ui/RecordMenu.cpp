/*
 * Builds the record grid's popup menu with two submenus, and keeps the items that change stored
 * records enabled only while the store lists every record. The constructor sets that state once,
 * then connects the store's change signal to setRecordItemsEnabled and the grid's right-button
 * press to popupAt, which opens the menu only when a row above row 0 is selected.
 */
#include "ui/RecordMenu.h"

#include "core/ScheduleStore.h"
#include "ui/GridView.h"
#include "ui/MenuActions.h"

#include <QMenu>

RecordMenu::RecordMenu(ScheduleStore &store, GridView &grid, QWidget *parent) : QObject(parent), m_grid(grid)
{
    cj = new QMenu(QStringLiteral("cj"), parent);
    cj->setObjectName(QStringLiteral("cj"));
    // Separators are disabled items with a dash caption, so they can never be chosen.
    auto separator = [this](const char *name) {
        addNamedAction(cj, name, QStringLiteral("----------"))->setEnabled(false);
    };
    标记 = addNamedAction(cj, "标记", QStringLiteral("标记工作完成"));
    更改 = addNamedMenu(cj, "更改", QStringLiteral("更改标记"));
    重新 = addNamedAction(更改, "重新", QStringLiteral("重新标记"));
    separator("p");
    复制工作 = addNamedAction(cj, "复制工作", QStringLiteral("复制Tavrel"));
    复制日期 = addNamedAction(cj, "复制日期", QStringLiteral("复制日期"));
    复制表 = addNamedAction(cj, "复制表", QStringLiteral("复制图表"));
    上传表格 = addNamedAction(cj, "上传表格", QStringLiteral("保存图表"));
    separator("p0");
    排序 = addNamedAction(cj, "排序", QStringLiteral("按先后排序"));
    过滤 = addNamedMenu(cj, "过滤", QStringLiteral("过滤记录"));
    查找工作 = addNamedAction(过滤, "查找工作", QStringLiteral("查找工作内容记录"));
    工作完成 = addNamedAction(过滤, "工作完成", QStringLiteral("显示标记完成记录"));
    自定义标记 = addNamedAction(过滤, "自定义标记", QStringLiteral("显示自定义标记记录"));
    删除 = addNamedAction(cj, "删除", QStringLiteral("删除记录"));
    退出 = addNamedAction(cj, "退出", QStringLiteral("返回"));
    导出日历 = addNamedAction(cj, "导出日历", QStringLiteral("导出日历(.ics)..."));

    // The start state is set here, so the items match the store even before its first change
    // signal.
    setRecordItemsEnabled(store.listsEveryRecord());
    connect(&store, &ScheduleStore::listsEveryRecordChanged, this, &RecordMenu::setRecordItemsEnabled);
    connect(&grid, &GridView::rightButtonPressed, this, &RecordMenu::popupAt);
}

void RecordMenu::popupAt(const QPoint &globalPos)
{
    if (m_grid.RowSel() > 0)
        cj->popup(globalPos);
}

void RecordMenu::setRecordItemsEnabled(bool enabled)
{
    标记->setEnabled(enabled);
    // 更改 is a submenu: disabling its menu action also puts 重新 out of reach.
    更改->menuAction()->setEnabled(enabled);
    删除->setEnabled(enabled);
}
