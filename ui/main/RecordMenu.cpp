/*
 * Builds the record grid's popup menu and keeps each command item in an array indexed by Item, so
 * commands can fetch their item through action(). The items that change stored records are enabled
 * only while the store lists every record. Their state is set at construction and again on each
 * listsEveryRecordChanged. Right-button and menu-key presses open the menu, and the delete and
 * edit keys trigger their items, always only when the current row is above 0, row 0 being the
 * grid's titles.
 */
#include "ui/main/RecordMenu.h"

#include "core/store/ScheduleStore.h"
#include "ui/common/MenuActions.h"
#include "ui/common/MenuSeparatorAccessible.h"
#include "ui/main/GridView.h"

#include <QMenu>

RecordMenu::RecordMenu(ScheduleStore &store, GridView &grid, QWidget *parent) : QObject(parent), m_grid(grid)
{
    m_menu = new QMenu(QStringLiteral("cj"), parent);
    m_menu->setObjectName(QStringLiteral("cj"));
    // Separators are disabled actions with a dashed caption, and each is passed its own object
    // name.
    auto separator = [this](const char *name) {
        QAction *line = addNamedAction(m_menu, name, QStringLiteral("----------"));
        line->setEnabled(false);
        nameMenuSeparator(line);
    };
    // Every Item needs its slot filled here: a slot left unset stays null from m_actions{}, and
    // action() would then return null for it.
    m_actions[std::size_t(Item::MarkDone)] = addNamedAction(m_menu, "标记", QStringLiteral("标记工作完成"));
    m_changeMarkMenu = addNamedMenu(m_menu, "更改", QStringLiteral("更改标记"));
    m_actions[std::size_t(Item::Remark)] = addNamedAction(m_changeMarkMenu, "重新", QStringLiteral("重新标记"));
    separator("p");
    m_actions[std::size_t(Item::CopyWorkText)] = addNamedAction(m_menu, "复制工作", QStringLiteral("复制Tavrel"));
    m_actions[std::size_t(Item::CopyDate)] = addNamedAction(m_menu, "复制日期", QStringLiteral("复制日期"));
    m_actions[std::size_t(Item::CopyChart)] = addNamedAction(m_menu, "复制表", QStringLiteral("复制图表"));
    m_actions[std::size_t(Item::SaveChart)] = addNamedAction(m_menu, "上传表格", QStringLiteral("保存图表"));
    separator("p0");
    m_actions[std::size_t(Item::SortByTime)] = addNamedAction(m_menu, "排序", QStringLiteral("按先后排序"));
    m_filterMenu = addNamedMenu(m_menu, "过滤", QStringLiteral("过滤记录"));
    m_actions[std::size_t(Item::FindWorkText)] =
        addNamedAction(m_filterMenu, "查找工作", QStringLiteral("查找工作内容记录"));
    m_actions[std::size_t(Item::ShowDoneOnly)] =
        addNamedAction(m_filterMenu, "工作完成", QStringLiteral("显示标记完成记录"));
    m_actions[std::size_t(Item::FindCustomMark)] =
        addNamedAction(m_filterMenu, "自定义标记", QStringLiteral("显示自定义标记记录"));
    m_actions[std::size_t(Item::DeleteRecords)] = addNamedAction(m_menu, "删除", QStringLiteral("删除记录"));
    m_actions[std::size_t(Item::Back)] = addNamedAction(m_menu, "退出", QStringLiteral("返回"));
    m_actions[std::size_t(Item::EditRecord)] = addNamedAction(m_menu, "修改", QStringLiteral("修改Tavrel..."));
    m_actions[std::size_t(Item::ExportCalendar)] =
        addNamedAction(m_menu, "导出日历", QStringLiteral("导出日历(.ics)..."));
    m_actions[std::size_t(Item::ImportCalendar)] =
        addNamedAction(m_menu, "导入日历", QStringLiteral("导入日历(.ics)..."));
    m_actions[std::size_t(Item::AddFestivals)] = addNamedAction(m_menu, "传统节日", QStringLiteral("添加传统节日..."));
    m_actions[std::size_t(Item::ImportHolidays)] =
        addNamedAction(m_menu, "导入放假安排", QStringLiteral("导入放假安排..."));

    // Enabling before connecting puts the items in the store's present state, since the signal
    // only reports later changes.
    setRecordItemsEnabled(store.listsEveryRecord());
    connect(&store, &ScheduleStore::listsEveryRecordChanged, this, &RecordMenu::setRecordItemsEnabled);
    connect(&grid, &GridView::rightButtonPressed, this, &RecordMenu::popupAt);
    connect(&grid, &GridView::menuKeyPressed, this, &RecordMenu::popupAt);
    connect(&grid, &GridView::deleteKeyPressed, this, [this] {
        // The key acts only as the menu item would, so a disabled item or the title row does
        // nothing.
        if (action(Item::DeleteRecords)->isEnabled() && m_grid.selection().current > 0)
            action(Item::DeleteRecords)->trigger();
    });
    connect(&grid, &GridView::editKeyPressed, this, [this] {
        if (action(Item::EditRecord)->isEnabled() && m_grid.selection().current > 0)
            action(Item::EditRecord)->trigger();
    });
}

QAction *RecordMenu::action(Item item) const
{
    return m_actions[std::size_t(item)];
}

void RecordMenu::popupAt(const QPoint &globalPos)
{
    if (m_grid.selection().current > 0)
        m_menu->popup(globalPos);
}

void RecordMenu::setRecordItemsEnabled(bool enabled)
{
    action(Item::MarkDone)->setEnabled(enabled);
    // The change-mark submenu is disabled as a whole through its menu action, which also covers 重新
    // inside it.
    m_changeMarkMenu->menuAction()->setEnabled(enabled);
    action(Item::DeleteRecords)->setEnabled(enabled);
    action(Item::EditRecord)->setEnabled(enabled);
}
