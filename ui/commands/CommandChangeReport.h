#pragma once

#include "core/store/ScheduleStore.h"

#include <QString>

struct CommandContext;
class QWidget;

// Tells the user about a change that was not made (the grid and the file are
// as they were) or may have been made (the grid is then read again from the
// file, as the query "全部" does). Boxes are shown over `parent`. True when
// the change was made.
bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action);
