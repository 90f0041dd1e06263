#pragma once

#include "ui/commands/ImportWindow.h"

#include <QObject>
#include <QPointer>

struct CommandContext;

// The grid menu's 导入日历: a calendar file chosen in the open dialog, the
// window that says what each of its events becomes, and the rows ticked
// added through the store in one checked append, all or none.
class ImportCommands : public QObject {
    Q_OBJECT
public:
    ImportCommands(const CommandContext &ctx, QObject *parent);

    // The menu item's handler; public so tests call it.
    void importCalendar();
    // The window of the file chosen, while it is open.
    ImportWindow *window() const { return m_window; }

private:
    void addChosen(const QList<ImportRow> &rows, const QList<bool> &chosen);

    const CommandContext &m_ctx;
    QPointer<ImportWindow> m_window;
};
