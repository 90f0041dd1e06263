#include "ui/main/RecordMenu.h"

#include "core/ScheduleStore.h"
#include "ui/main/GridView.h"
#include "ui/common/MenuActions.h"

#include <QMenu>

RecordMenu::RecordMenu(ScheduleStore &store, GridView &grid, QWidget *parent) : QObject(parent), m_grid(grid)
{
    m_menu = new QMenu(QStringLiteral("cj"), parent);
    m_menu->setObjectName(QStringLiteral("cj"));
    auto separator = [this](const char *name) {
        addNamedAction(m_menu, name, QStringLiteral("----------"))->setEnabled(false);
    };
    markDone = addNamedAction(m_menu, "标记", QStringLiteral("标记工作完成"));
    changeMarkMenu = addNamedMenu(m_menu, "更改", QStringLiteral("更改标记"));
    remark = addNamedAction(changeMarkMenu, "重新", QStringLiteral("重新标记"));
    separator("p");
    copyWorkText = addNamedAction(m_menu, "复制工作", QStringLiteral("复制Tavrel"));
    copyDate = addNamedAction(m_menu, "复制日期", QStringLiteral("复制日期"));
    copyChart = addNamedAction(m_menu, "复制表", QStringLiteral("复制图表"));
    saveChart = addNamedAction(m_menu, "上传表格", QStringLiteral("保存图表"));
    separator("p0");
    sortByTime = addNamedAction(m_menu, "排序", QStringLiteral("按先后排序"));
    filterMenu = addNamedMenu(m_menu, "过滤", QStringLiteral("过滤记录"));
    findWorkText = addNamedAction(filterMenu, "查找工作", QStringLiteral("查找工作内容记录"));
    showDoneOnly = addNamedAction(filterMenu, "工作完成", QStringLiteral("显示标记完成记录"));
    findCustomMark = addNamedAction(filterMenu, "自定义标记", QStringLiteral("显示自定义标记记录"));
    deleteRecords = addNamedAction(m_menu, "删除", QStringLiteral("删除记录"));
    backItem = addNamedAction(m_menu, "退出", QStringLiteral("返回"));
    editRecord = addNamedAction(m_menu, "修改", QStringLiteral("修改Tavrel..."));
    exportCalendar = addNamedAction(m_menu, "导出日历", QStringLiteral("导出日历(.ics)..."));

    setRecordItemsEnabled(store.listsEveryRecord());
    connect(&store, &ScheduleStore::listsEveryRecordChanged, this, &RecordMenu::setRecordItemsEnabled);
    connect(&grid, &GridView::rightButtonPressed, this, &RecordMenu::popupAt);
    connect(&grid, &GridView::menuKeyPressed, this, &RecordMenu::popupAt);
    connect(&grid, &GridView::deleteKeyPressed, this, [this] {
        if (deleteRecords->isEnabled() && m_grid.selection().current > 0)
            deleteRecords->trigger();
    });
}

void RecordMenu::popupAt(const QPoint &globalPos)
{
    if (m_grid.selection().current > 0)
        m_menu->popup(globalPos);
}

void RecordMenu::setRecordItemsEnabled(bool enabled)
{
    markDone->setEnabled(enabled);
    changeMarkMenu->menuAction()->setEnabled(enabled);
    deleteRecords->setEnabled(enabled);
    editRecord->setEnabled(enabled);
}
