#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/grid/GridModel.h"
#include "core/grid/GridSelection.h"
#include "core/rules/Notice.h"

#include <QDate>
#include <QStringView>
#include <optional>

// The rules of the two mark commands of the record grid, 标记 (mark the work
// done) and 重新 (mark again with a typed text): which selection they accept,
// when a date has come, and every box they show. A window asks the boxes these
// functions describe and then changes the row and the file; nothing here shows
// or writes anything.

// The selection checks both commands make, in their order: exactly one record
// row (RowSel not 0 and equal to Row, and a row the grid has), then a fixed
// month-and-day date in column 0 (startsWithAscii: a fixed date or a single
// day), since a recurring item, lunar ones included, is never marked. Nothing when the row may be marked; otherwise the
// box to show.
std::optional<Notice> markSelectionProblem(const GridModel &grid, GridSelection selection);

// 标记's Yes/No question for the row: no icon, titled with the item's caption.
Notice markDoneConfirmation(const GridModel::Texts &row);

// Whether the row's fixed date has come on `today`: month m and day d are the
// leadingValue of the first and last two characters of the dateSpec; a date
// whose m is after today's month, or the same month and d after today's day,
// has not come. The year plays no part: 01-05 has come in December. A single
// day "YYYY-MM-DD" has come when the whole date is today or before.
bool markDateReached(QStringView dateSpec, QDate today);

// Whether 标记 would mark the record on `today` without a box: a fixed date
// (as the selection check reads it) that has come, not yet marked done.
bool markAccepts(const ScheduleRecord &record, QDate today);

// What 标记 shows when the date has not come; nothing is marked.
Notice markDateNotReachedNotice();

// 重新's input box for the row. An empty answer (left empty or cancelled)
// changes nothing; the answer is the mark as typed, never trimmed.
InputRequest remarkInput(const GridModel::Texts &row);

// Nothing when the typed mark can be written into the data file and read back
// unchanged; otherwise the "错误" box (stop icon) saying why: a quotation mark,
// a line break or a character code page 936 cannot store. Checked before the
// row changes, as the entry form checks its fields. An empty mark passes here;
// the caller has already stopped on it.
std::optional<Notice> customMarkProblem(QStringView mark);

namespace MarkTexts {
// What 标记 writes into column 3.
inline const QString done = ReminderSettings::workDone;
// The menu items' captions; the confirmation and the input box carry them as titles.
inline const QString markDoneCaption = QStringLiteral("标记工作完成");
inline const QString remarkCaption = QStringLiteral("重新标记");
inline const QString changeMarkCaption = QStringLiteral("更改标记");
} // namespace MarkTexts
