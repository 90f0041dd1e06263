/*
 * Builds the boxes and the input request of the two mark commands, and decides whether a record's
 * fixed date has come. Each function only returns a value for a window to act on. markAccepts
 * combines three tests: the column-0 ASCII test that markSelectionProblem also makes,
 * markDateReached, and a comparison with the done mark.
 */
#include "core/rules/MarkRules.h"

#include "core/rules/DateKind.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/TextRules.h"

namespace {

const QString kNoteTitle = QStringLiteral("提示");
const QString kErrorTitle = QStringLiteral("错误");
const QString kTwoSpaces = QStringLiteral("  ");
const QString kLineBreak = QStringLiteral("\r\n");

// "  05-12  08:30" + CR LF CR LF + "“summary": the item as both boxes quote it.
QString quotedItem(const GridModel::Texts &row)
{
    // For the row {"05-12", "08:30", "buy"} this gives "  05-12  08:30", two CR LF pairs, then
    // “buy. The closing quotation mark is added by the caller's own text (”工作完成 or ”为：).
    return kTwoSpaces + row[0] + kTwoSpaces + row[1] + kLineBreak + kLineBreak + QStringLiteral("“") + row[2];
}

} // namespace

std::optional<Notice> markSelectionProblem(const GridModel &grid, GridSelection selection)
{
    // A selection past the last row can only be stale; it is not one record row.
    if (selection.current == 0 || selection.current != selection.anchor || selection.current < 0 ||
        selection.current >= grid.rowCount())
        return Notice{kNoteTitle, QStringLiteral("请选定要标记的“一行”"), Notice::Icon::Information};
    // This runs only after the index is known to lie inside the grid, so grid.row is never asked
    // for a row it lacks.
    if (!startsWithAscii(grid.row(selection.current).texts[0]))
        return Notice{kNoteTitle,
                      QStringLiteral("此功能要在[全部]Tavrel查询状态下") + kLineBreak +
                          QStringLiteral("并且选定有具体日期的Tavrel状态下设置"),
                      Notice::Icon::Exclamation};
    return std::nullopt;
}

bool markAccepts(const ScheduleRecord &record, QDate today)
{
    // This uses the same ASCII test as the selection check, so a record the grid would refuse is
    // never accepted. The && order skips the date reading for a non-ASCII text.
    return startsWithAscii(record.dateSpec) && markDateReached(record.dateSpec, today) &&
           record.reminderSetting != MarkTexts::done;
}

Notice markDoneConfirmation(const GridModel::Texts &row)
{
    const QString text = QStringLiteral("按[是]标记：") + quotedItem(row) + QStringLiteral("”工作完成") + kLineBreak +
                         kLineBreak + QStringLiteral("注意：标记“工作完成”后将不会出现在今天自动提示中");
    return Notice{MarkTexts::markDoneCaption, text, Notice::Icon::None, Notice::Buttons::YesNo};
}

bool markDateReached(QStringView dateSpec, QDate today)
{
    // A single day has its year: the whole date has come or not.
    const DateRule rule = dateRuleOf(dateSpec);
    switch (rule.kind) {
    case DateKind::SingleDay:
        // A julianDay of 0 counts as not reached, whatever today is.
        return rule.julianDay != 0 && rule.julianDay <= today.toJulianDay();
    case DateKind::None: // an ASCII-led text of no kind is read as MM-DD too
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::Lunar:
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        break;
    }
    // Example: on month 5, day 10, "05-12" gives month 5 and day 12. The month is the same and 12
    // > 10, so the date has not come. In month 6, 5 is before 6, so the date has come.
    const double month = leadingValue(dateSpec.left(2));
    const double day = leadingValue(dateSpec.right(2));
    return !(month > today.month() || (month == today.month() && day > today.day()));
}

Notice markDateNotReachedNotice()
{
    return Notice{kApplicationTitle, QStringLiteral("所选择的Tavrel日期未到，退出标记"), Notice::Icon::Exclamation};
}

InputRequest remarkInput(const GridModel::Texts &row)
{
    return InputRequest{MarkTexts::remarkCaption,
                        QStringLiteral("按[是]重新标记：") + quotedItem(row) + QStringLiteral("”为：")};
}

std::optional<Notice> customMarkProblem(QStringView mark)
{
    if (auto problem = storableTextProblem(QStringLiteral("标记"), mark))
        return Notice{kErrorTitle, *problem, Notice::Icon::Critical};
    return std::nullopt;
}
