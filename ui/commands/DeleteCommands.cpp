#include "ui/commands/DeleteCommands.h"

#include "core/rules/DeleteRules.h"
#include "ui/commands/CommandContext.h"
#include "ui/commands/DeleteWindow.h"
#include "ui/main/GridView.h"
#include "ui/main/RecordMenu.h"

#include <QAction>

DeleteCommands::DeleteCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("DeleteCommands"));
    connect(ctx.menu.action(RecordMenu::Item::DeleteRecords), &QAction::triggered, this,
            &DeleteCommands::openDeleteWindow);
}

DeleteCommands::~DeleteCommands()
{
    // A top-level window of its own: it goes with the main window.
    delete m_window;
}

DeleteWindow *DeleteCommands::window() const
{
    return m_window;
}

void DeleteCommands::openDeleteWindow()
{
    if (!deletionOpens(m_ctx.grid.selection()))
        return;
    // A second 删除 brings the open window forward with the state it has.
    if (!m_window)
        m_window = new DeleteWindow(m_ctx);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
