#pragma once

#include <QObject>
#include <QPointer>

struct CommandContext;
class day2;

// The record menu's 删除: opens the window day2 for the rows selected in the
// record grid, or brings the open one to the front; day2 does the deleting.
class DeleteCommands : public QObject {
    Q_OBJECT
public:
    DeleteCommands(const CommandContext &ctx, QObject *parent);
    ~DeleteCommands() override;

    void 删除_Click();
    // The open window, null when none is open.
    day2 *window() const;

private:
    const CommandContext &m_ctx;
    QPointer<day2> m_window; // deletes itself when closed
};
