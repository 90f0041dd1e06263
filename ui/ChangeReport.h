#pragma once

#include "core/Notice.h"
#include "core/ScheduleStore.h"

#include <QString>

struct CommandContext;
class QWidget;

// The data file's role in the texts that name it.
inline const QString kDataFileRole = QStringLiteral("Tavrel记录文件");

// What the user is told when a change of stored records was refused, before
// anything was written. `action` names the command in the texts: "标记", "删除".
Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action);
// The sentence after a write that may have stored `what` ("标记的结果",
// "这条Tavrel记录") although it failed: the grid has been read again.
QString mayBeStoredConsequence(const QString &what);

// Tells the user about a change that was not made (the grid and the file are
// as they were) or may have been made (the grid is then read again from the
// file, as the query "全部" does). Boxes are shown over `parent`. True when
// the change was made.
bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action);
