#include "ui/commands/FilterCommands.h"

#include "core/rules/RowOrdering.h"
#include "core/store/AlarmClock.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/common/StepTiming.h"
#include "ui/main/RecordMenu.h"

#include <QAction>

FilterCommands::FilterCommands(const CommandContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    const RecordMenu &menu = context.menu;
    connect(menu.action(RecordMenu::Item::FindWorkText), &QAction::triggered, this, &FilterCommands::findWorkText);
    connect(menu.action(RecordMenu::Item::ShowDoneOnly), &QAction::triggered, this, &FilterCommands::showDoneOnly);
    connect(menu.action(RecordMenu::Item::FindCustomMark), &QAction::triggered, this, &FilterCommands::findCustomMark);
    connect(menu.action(RecordMenu::Item::SortByTime), &QAction::triggered, this, &FilterCommands::sortByTime);
}

void FilterCommands::findWorkText()
{
    keywordFilter(KeywordFilter::WorkContent);
}

void FilterCommands::findCustomMark()
{
    keywordFilter(KeywordFilter::CustomMark);
}

void FilterCommands::keywordFilter(KeywordFilter filter)
{
    // Marking and deleting are withdrawn before the box opens: a cancelled
    // search withdraws them too, as any filter does.
    m_context.store.setPartialList();
    // Held across the box as well: it runs a nested event loop in which the
    // alarm timer keeps ticking.
    const AlarmPause pause(m_context.alarm);
    const InputRequest request = keywordFilterInput(filter);
    const QString keyword = m_context.services.dialogs->input(m_context.window, request.title, request.prompt, {});
    // Cancel and an empty answer both leave the grid as it is.
    if (keyword.isEmpty())
        return;
    const StepTiming timing("filter");
    ScheduleStore &store = m_context.store;
    store.filterOut(keywordFilterRemovals(store.recordGrid(), keywordFilterColumn(filter), keyword));
}

void FilterCommands::showDoneOnly()
{
    const StepTiming timing("filter");
    ScheduleStore &store = m_context.store;
    store.setPartialList();
    const AlarmPause pause(m_context.alarm);
    store.filterOut(doneFilterRemovals(store.recordGrid()));
}

void FilterCommands::sortByTime()
{
    // Every row stays, so marking and deleting stay as they were: after a query
    // for all records a mark then rewrites the file in the new order. Today's
    // reminder list is not used as scratch space and stays as the load built it.
    const AlarmPause pause(m_context.alarm);
    ScheduleStore &store = m_context.store;
    store.reorderRows(orderedRows(store.recordGrid(), m_context.services.clock->today().year()));
}
