#include "ui/commands/MarkCommands.h"

#include "core/rules/MarkRules.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/commands/CommandChangeReport.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/StepTiming.h"
#include "ui/main/GridView.h"
#include "ui/main/RecordMenu.h"

#include <QAction>

MarkCommands::MarkCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MarkCommands"));
    connect(ctx.menu.action(RecordMenu::Item::MarkDone), &QAction::triggered, this, &MarkCommands::markDone);
    connect(ctx.menu.action(RecordMenu::Item::Remark), &QAction::triggered, this, &MarkCommands::remark);
}

int MarkCommands::checkedRow()
{
    const GridSelection selection = m_ctx.grid.selection();
    if (const auto problem = markSelectionProblem(m_ctx.store.recordGrid(), selection)) {
        showNotice(*m_ctx.services.dialogs, m_ctx.window, *problem);
        return 0;
    }
    return selection.current;
}

void MarkCommands::markDone()
{
    const int row = checkedRow();
    if (row == 0)
        return;
    // A copy: the row is quoted and dated as it was when the user was asked.
    const GridModel::Texts texts = m_ctx.store.recordGrid().row(row).texts;
    if (!showNotice(*m_ctx.services.dialogs, m_ctx.window, markDoneConfirmation(texts)))
        return;
    if (!markDateReached(texts[0], m_ctx.services.clock->today())) {
        showNotice(*m_ctx.services.dialogs, m_ctx.window, markDateNotReachedNotice());
        return;
    }
    store(row, MarkTexts::done, texts);
}

void MarkCommands::remark()
{
    const int row = checkedRow();
    if (row == 0)
        return;
    const GridModel::Texts texts = m_ctx.store.recordGrid().row(row).texts;
    const InputRequest request = remarkInput(texts);
    const QString mark = m_ctx.services.dialogs->input(m_ctx.window, request.title, request.prompt);
    if (mark.isEmpty())
        return;
    // A mark the file cannot hold faithfully is refused before anything changes.
    if (const auto problem = customMarkProblem(mark)) {
        showNotice(*m_ctx.services.dialogs, m_ctx.window, *problem);
        return;
    }
    store(row, mark, texts);
}

void MarkCommands::store(int row, const QString &mark, const GridModel::Texts &confirmed)
{
    const StepTiming timing("mark");
    // The grid keeps its rows, order and selection; the record items stay enabled.
    // The row must still hold the record named in the box.
    reportChange(m_ctx, m_ctx.window, m_ctx.store.mark(row, mark, confirmed), QStringLiteral("标记"));
}
