#include "ui/DeleteCommands.h"

#include "core/DeleteRules.h"
#include "ui/CommandContext.h"
#include "ui/DeleteWindow.h"
#include "ui/GridView.h"
#include "ui/RecordMenu.h"

#include <QAction>

DeleteCommands::DeleteCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("DeleteCommands"));
    connect(ctx.menu.删除, &QAction::triggered, this, &DeleteCommands::删除_Click);
}

DeleteCommands::~DeleteCommands()
{
    // A top-level window of its own: it goes with the main window.
    delete m_window;
}

day2 *DeleteCommands::window() const
{
    return m_window;
}

void DeleteCommands::删除_Click()
{
    if (!deletionOpens(GridSelection{m_ctx.grid.Row(), m_ctx.grid.RowSel()}))
        return;
    // A second 删除 brings the open window forward with the state it has.
    if (!m_window)
        m_window = new day2(m_ctx);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
