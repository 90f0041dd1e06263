#pragma once

#include "core/rules/RowFilters.h"
#include "ui/commands/CommandContext.h"

#include <QObject>

// 过滤 (查找工作, 工作完成, 自定义标记) and 排序 of the record grid's popup menu.
// They rearrange what the grid shows and never write the data file; the alarm
// clock is paused for the whole of each, so it never scans a half-rebuilt grid.
class FilterCommands : public QObject {
    Q_OBJECT
public:
    // Answers the four items of context.menu; owned by parent.
    FilterCommands(const CommandContext &context, QObject *parent);

    // The items' handlers, public so tests may call them directly.
    void findWorkText();
    void showDoneOnly();
    void findCustomMark();
    void sortByTime();

private:
    void keywordFilter(KeywordFilter filter);

    const CommandContext &m_context;
};
