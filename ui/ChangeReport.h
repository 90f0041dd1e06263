#pragma once

#include "core/Notice.h"
#include "core/ScheduleStore.h"

#include <QString>

struct CommandContext;
class QWidget;

// What the user is told when a change of stored records was not made, or may
// have been made although writing failed. `action` names the command in the
// texts: "标记", "删除". `dataPath` is named when the system gave no detail.
Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action, const QString &detail,
                           const QString &dataPath);
// Writing failed after the bytes reached the file: what the user had asked
// for may be stored. `what` says what may be stored ("标记的结果", "这条Tavrel记录").
Notice mayBeStoredNotice(const QString &what, const QString &detail, const QString &dataPath);

// Fills the grid again with every stored record, as the query "全部" does, so
// that it shows what the file holds; the period box then reads "全部".
void reloadEveryRecord(const CommandContext &ctx);

// Tells the user about a change that was not made (the grid and the file are
// as they were) or may have been made (the grid is then read again from the
// file). Boxes are shown over `parent`. True when the change was made.
bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action);
