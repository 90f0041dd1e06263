/*
 * Wires the record menu's import-calendar item to one flow. The open dialog picks a file, an
 * ImportWindow reads it and lists what each event becomes, and on 导入 the ticked rows go to
 * addChosen. addChosen appends them through the store in one checked append and tells the outcome
 * in a box. Only one window exists at a time, tracked through a QPointer.
 */
#include "ui/commands/ImportCommands.h"

#include "calendar/CalendarExport.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/commands/CommandContext.h"
#include "ui/commands/ImportWindow.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/QueryState.h"
#include "ui/common/WriteReport.h"
#include "ui/main/RecordMenu.h"

#include <QAction>
#include <QStandardPaths>

ImportCommands::ImportCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    connect(ctx.menu.action(RecordMenu::Item::ImportCalendar), &QAction::triggered, this,
            &ImportCommands::importCalendar);
}

void ImportCommands::importCalendar()
{
    // m_window turns null once the window is deleted on close, so a second trigger only raises a
    // window that is still open.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    OpenRequest request;
    request.title = QStringLiteral("导入日历");
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.filters = {kCalendarFilter, QStringLiteral("所有文件 (*)")};
    const QString path = m_ctx.services.dialogs->openFile(m_ctx.window, request);
    // An empty path ends the command before any window is made.
    if (path.isEmpty())
        return;
    auto *window = new ImportWindow(path, m_ctx.store.file().folder(), m_ctx.services.clock->today(), m_ctx.window);
    // Deleted when closed, which also clears m_window through the QPointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    connect(window, &ImportWindow::importRequested, this,
            [this, window](const QList<ImportRow> &rows, const QList<bool> &chosen) {
                // The window is closed before the append, so every box that follows has the main
                // window as its parent.
                window->close();
                addChosen(rows, chosen);
            });
    m_window = window;
    window->open();
}

void ImportCommands::addChosen(const QList<ImportRow> &rows, const QList<bool> &chosen)
{
    ScheduleStore &store = m_ctx.store;
    // Compared with the stored records again right before they are added: the
    // file may have gained some of them since the window was filled.
    QList<ImportRow> settled = rows;
    const ScheduleStore::CheckedAppend appended = store.appendChosen([&](const QList<ScheduleRecord> &stored) {
        settleAgainstStored(settled, stored);
        QList<ScheduleRecord> records;
        for (qsizetype i = 0; i < settled.size(); ++i) {
            // chosen.value(i) gives false past the end of chosen. importable() is asked after
            // settling, so a ticked row that settling made unimportable is skipped.
            if (chosen.value(i) && settled[i].importable())
                records << settled[i].records;
        }
        return records;
    });
    Dialogs &dialogs = *m_ctx.services.dialogs;
    const QString path = store.file().dataPath();
    // An unreadable data file is told first: nothing was appended, whatever the write result
    // holds.
    if (!appended.readWhole) {
        dialogs.message(m_ctx.window, QStringLiteral("提示"),
                        QStringLiteral("Tavrel记录文件无法完整读取，不知道哪些记录已经保存；没有导入。"),
                        Dialogs::Icon::Warning);
        return;
    }
    // Checked before the plain failure: a failed write that may have stored records reloads every
    // record first, so the grid shows what the file now holds.
    if (appended.write.mayBeStored()) {
        m_ctx.query.reloadEveryRecord();
        reportWriteFailure(dialogs, m_ctx.window, kDataFileRole, path, appended.write.file,
                           mayBeStoredConsequence(QStringLiteral("导入的记录")));
        return;
    }
    if (!appended.write) {
        reportWriteFailure(dialogs, m_ctx.window, kDataFileRole, path, appended.write.file,
                           QStringLiteral("导入的记录一条也没有添加。"));
        return;
    }
    // appended.added counts the records written, not the rows ticked.
    dialogs.message(m_ctx.window, QStringLiteral("提示"),
                    QStringLiteral("已导入 %1 条Tavrel记录。").arg(appended.added), Dialogs::Icon::Information);
}
