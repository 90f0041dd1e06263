#pragma once

#include "core/grid/GridModel.h"

#include <QObject>

struct CommandContext;
class QString;

// The record menu's 标记 (mark the work done) and 重新 (mark again with a typed
// text). Each asks what the mark rules ask, in their order, and then changes
// the row and the file together through the store; a change that is not made
// is told, and the grid then still agrees with the file.
class MarkCommands : public QObject {
    Q_OBJECT
public:
    MarkCommands(const CommandContext &ctx, QObject *parent);

    // The menu items' handlers; public so tests call them directly.
    void markDone();
    void remark();

private:
    // The selected record row when the selection checks pass, otherwise 0
    // after the box that says why.
    int checkedRow();
    void store(int row, const QString &mark, const GridModel::Texts &confirmed);

    const CommandContext &m_ctx;
};
