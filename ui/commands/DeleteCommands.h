#pragma once

#include <QObject>
#include <QPointer>

struct CommandContext;
class DeleteWindow;

// The record menu's 删除: opens the window day2 for the rows selected in the
// record grid, or brings the open one to the front; day2 does the deleting.
class DeleteCommands : public QObject {
    Q_OBJECT
public:
    DeleteCommands(const CommandContext &ctx, QObject *parent);
    ~DeleteCommands() override;

    void openDeleteWindow();
    // The open window, null when none is open.
    DeleteWindow *window() const;

private:
    const CommandContext &m_ctx;
    QPointer<DeleteWindow> m_window; // deletes itself when closed
};
