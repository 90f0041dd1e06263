#pragma once

#include "core/rules/Notice.h"
#include "core/store/ScheduleStore.h"

#include <QString>

// The data file's role in the texts that name it.
inline const QString kDataFileRole = QStringLiteral("Tavrel记录文件");

// What the user is told when a change of stored records was refused, before
// anything was written. `action` names the command in the texts: "标记", "删除".
Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action);
// The sentence after a write that may have stored `what` ("标记的结果",
// "这条Tavrel记录") although it failed: the grid has been read again.
QString mayBeStoredConsequence(const QString &what);
