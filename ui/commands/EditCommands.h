#pragma once

#include "ui/commands/EditDialog.h"

#include <QObject>
#include <QPointer>

struct CommandContext;
class QModelIndex;

// The record menu's 修改Tavrel and a double-click on a record row: the edit
// dialog over one row, and its record put in that row's place through the
// store, with the refusals and the write report marking has.
class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(const CommandContext &ctx, QObject *parent);

    // The menu item's handler: the dialog over the selected record row, after
    // the checks. Public so tests call it directly.
    void editSelected();
    // The dialog over record row `row`; nothing for the title row.
    void editRow(int row);
    // The open dialog, if any (it closes itself after 保存 or 取消).
    EditDialog *dialog() const { return m_dialog; }

private:
    void onDoubleClicked(const QModelIndex &index);

    const CommandContext &m_ctx;
    QPointer<EditDialog> m_dialog;
};
