/*
 * Opens the edit dialog for one record row, from the menu item or from a double-click, and on save
 * puts the new record in that row through the store. Before opening, it checks that the row is in
 * range and that the grid lists every record. A dialog that is already open is closed first, so
 * only one is tracked. The save handler checks again that the row still holds the texts it had
 * when the dialog opened, then reports any refusal or write failure through reportChange.
 */
#include "ui/commands/EditCommands.h"

#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/commands/CommandChangeReport.h"
#include "ui/commands/CommandContext.h"
#include "ui/commands/EditDialog.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/NoticeBox.h"
#include "ui/main/GridView.h"
#include "ui/main/RecordMenu.h"

#include <QAction>

namespace {
const QString kAction = QStringLiteral("修改");
}

EditCommands::EditCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("EditCommands"));
    connect(ctx.menu.action(RecordMenu::Item::EditRecord), &QAction::triggered, this, &EditCommands::editSelected);
    connect(&ctx.grid, &GridView::doubleClicked, this, &EditCommands::onDoubleClicked);
}

void EditCommands::onDoubleClicked(const QModelIndex &index)
{
    // Row 0 is the title row, so a double-click there opens nothing.
    if (index.isValid() && index.row() > 0)
        editRow(index.row());
}

void EditCommands::editSelected()
{
    const GridSelection selection = m_ctx.grid.selection();
    // Only a one-row selection of a record row is accepted: an anchor of 3 with a current row of 5
    // gets the notice instead.
    if (selection.current < 1 || selection.anchor != selection.current) {
        showNotice(*m_ctx.services.dialogs, m_ctx.window,
                   Notice{QStringLiteral("提示"), QStringLiteral("请选定要修改的“一行”"), Notice::Icon::Information});
        return;
    }
    editRow(selection.current);
}

void EditCommands::editRow(int row)
{
    const ScheduleStore &store = m_ctx.store;
    if (row < 1 || row >= store.recordGrid().rowCount())
        return;
    // Offered where marking is: a grid that does not list every record is told as marking tells it.
    if (!store.listsEveryRecord()) {
        showNotice(*m_ctx.services.dialogs, m_ctx.window,
                   changeRefusedNotice(ScheduleStore::Refusal::PartialList, kAction));
        return;
    }
    if (m_dialog)
        m_dialog->close();
    // The row as it was when the dialog opened: a row changed meanwhile is not overwritten.
    const GridModel::Texts texts = store.recordGrid().row(row).texts;
    auto *dialog = new EditDialog(m_ctx.window, *m_ctx.services.dialogs, texts, m_ctx.services.clock->today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &EditDialog::saveRequested, this, [this, dialog, row, texts](const ScheduleRecord &record) {
        ScheduleStore &store = m_ctx.store;
        ScheduleStore::ChangeResult result;
        // The row number and texts are captured when the dialog opens. If rows were removed since
        // then, so that row 4 no longer exists, or if its texts differ, the save is refused as
        // BadRows and the store is not touched.
        if (row >= store.recordGrid().rowCount() || store.recordGrid().row(row).texts != texts)
            result.refusal = ScheduleStore::Refusal::BadRows;
        else
            result = store.replaceRecord(row, record);
        // Whatever the outcome, the dialog has done its part: the grid agrees with the file.
        dialog->close();
        if (reportChange(m_ctx, m_ctx.window, result, kAction))
            m_ctx.grid.selectRows(row, row);
    });
    m_dialog = dialog;
    dialog->open();
}
