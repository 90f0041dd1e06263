/*
 * Turns the terminal options on the command line into one TerminalCommand. isOption recognises an
 * option by its name before any '='. take then consumes that option and the arguments it needs,
 * moving the index past them, and problem judges the whole set once every argument has been taken.
 * The first command option fixes kind and its values; a later one only sets repeated, which
 * problem reports before any modifier (--json, --date, --dry-run, --all-day-time) used with a
 * command it does not serve. Errors come back as Chinese text, and an empty text means accepted.
 */
#include "cli/TerminalCommand.h"

namespace {

// Names are matched exactly and case-sensitively against the part before any '=', so "--LIST" or
// "--list-all" is not an option here.
const QString kList = QStringLiteral("--list");
const QString kDue = QStringLiteral("--due");
const QString kAdd = QStringLiteral("--add");
const QString kExport = QStringLiteral("--export-ics");
const QString kImport = QStringLiteral("--import-ics");
const QString kImportHolidays = QStringLiteral("--import-holidays");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kAllDayTime = QStringLiteral("--all-day-time");
const QString kDate = QStringLiteral("--date");
const QString kJson = QStringLiteral("--json");

// "--option=value" gives its value; "--option value" the next argument.
bool splitValue(const QString &argument, QString &name, QString &value)
{
    // Only the first '=' splits: "--date=2025-05-16" gives name "--date" and value "2025-05-16",
    // and "--list=a=b" gives value "a=b". Without '=' the value is not touched; every caller here
    // passes a fresh empty one.
    const qsizetype eq = argument.indexOf(QLatin1Char('='));
    if (eq < 0) {
        name = argument;
        return false;
    }
    name = argument.first(eq);
    value = argument.mid(eq + 1);
    return true;
}

} // namespace

// Any value after '=' is ignored here, so "--list=week" and "--due=x" both count as options; take
// is what refuses a value on a flag.
bool TerminalCommand::isOption(const QString &argument)
{
    QString name;
    QString value;
    splitValue(argument, name, value);
    return name == kList || name == kDue || name == kAdd || name == kExport || name == kDate || name == kJson ||
           name == kImport || name == kImportHolidays || name == kDryRun || name == kAllDayTime;
}

// Any name not matched by the branches below is handled as --add, so arguments.at(i) must be one
// that isOption accepted. When an error is returned, the index may already have moved past a value
// that was consumed.
QString TerminalCommand::take(const QStringList &arguments, qsizetype &i)
{
    QString name;
    QString value;
    const bool inlineValue = splitValue(arguments.at(i), name, value);
    // An inline value wins. Otherwise the next argument is consumed whatever it is, even one
    // starting with "--", and i moves to it. At the end of the list it returns false and leaves i
    // alone.
    const auto nextValue = [&]() -> bool {
        if (inlineValue)
            return true;
        if (i + 1 >= arguments.size())
            return false;
        value = arguments.at(++i);
        return true;
    };
    // The first command sets kind; any later one sets repeated and leaves kind, so problem can
    // refuse the line while the first command's kind stays.
    const auto command = [this](Kind which) {
        if (kind != Kind::None)
            repeated = true;
        else
            kind = which;
    };

    // Flags take no value, so "--json=yes" is refused. Giving --json or --dry-run twice is
    // harmless, but a second --due counts as a repeated command.
    if (name == kJson || name == kDue || name == kDryRun) {
        if (inlineValue)
            return QStringLiteral("选项 %1 不带值。").arg(name);
        if (name == kJson)
            json = true;
        else if (name == kDryRun)
            dryRun = true;
        else
            command(Kind::Due);
        return {};
    }
    if (name == kAllDayTime) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --all-day-time 需要一个时间，如 09:00。");
        // The length check and the HH:mm format together allow only two digits, a colon and two
        // digits that form a real time: "09:00" passes, while "24:00" is not a valid time and is
        // refused.
        if (value.size() != 5 || !QTime::fromString(value, QStringLiteral("HH:mm")).isValid())
            return QStringLiteral("时间“%1”不对；请写成 时:分，如 09:00。").arg(value);
        allDayTime = value;
        // Needed because allDayTime already holds "09:00" by default; problem uses this flag to
        // refuse --all-day-time without --import-ics.
        allDayTimeGiven = true;
        return {};
    }
    if (name == kImport) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --import-ics 需要一个文件名。");
        // Read before command() so that a later command does not overwrite the first one's value:
        // "--import-ics a.ics --export-ics b.ics" keeps calendarPath as a.ics and sets repeated.
        const bool hadCommand = kind != Kind::None;
        command(Kind::ImportCalendar);
        if (!hadCommand)
            calendarPath = value;
        return {};
    }
    if (name == kImportHolidays) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --import-holidays 需要一个文件名。");
        const bool hadCommand = kind != Kind::None;
        command(Kind::ImportHolidays);
        if (!hadCommand)
            holidayPath = value;
        return {};
    }
    if (name == kDate) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --date 需要一个日期，如 2025-05-16。");
        // A later --date replaces an earlier one. A day that does not exist, such as "2025-02-30",
        // gives an invalid date and the message below.
        date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return QStringLiteral("日期“%1”不对；请写成 年-月-日，如 2025-05-16。").arg(value);
        return {};
    }
    if (name == kList) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --list 需要一个时段：today、week、month、all（或 当天、本周、本月、全部）。");
        const bool hadCommand = kind != Kind::None;
        command(Kind::List);
        // The period is stored unchecked; listPeriod in TerminalRun.cpp maps the name and refuses
        // an unknown one.
        if (!hadCommand)
            period = value;
        return {};
    }
    if (name == kExport) {
        if (!nextValue() || value.isEmpty())
            return QStringLiteral("选项 --export-ics 需要一个文件名。");
        const bool hadCommand = kind != Kind::None;
        command(Kind::ExportCalendar);
        if (!hadCommand)
            calendarPath = value;
        return {};
    }
    // --add DATE TIME SUMMARY [SETTING]: the setting is taken when the next
    // argument is not another option.
    if (inlineValue)
        return QStringLiteral("选项 --add 的内容要分开写：--add 日期 时间 工作提要 [提示设定]。");
    // Three values must follow the option. With the four arguments --add, 05-16, 09:00, 开会 and i
    // at 0, index 3 exists, so the check passes.
    if (i + 3 >= arguments.size())
        return QStringLiteral("选项 --add 需要 日期、时间、工作提要 三项（提示设定可以不写）。");
    // The three are taken as they stand, even ones starting with "--"; their content is checked
    // later by checkEntry through entryFieldsOf.
    QStringList values = arguments.mid(i + 1, 3);
    // i now points at the summary, which is the last argument consumed unless a setting follows.
    i += 3;
    if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
        values.append(arguments.at(++i));
    const bool hadCommand = kind != Kind::None;
    command(Kind::Add);
    if (!hadCommand)
        entry = values;
    return {};
}

// The order decides which message appears: repeated commands first, then the modifiers. A line
// with no command and no modifiers passes here; the missing command is refused later by
// runTerminalCommand. "--json" alone is refused as not used with --list or --due, since kind is
// None.
QString TerminalCommand::problem() const
{
    if (repeated)
        return QStringLiteral("--list、--due、--add、--export-ics、--import-ics、--import-holidays 一次只能用一个。");
    if ((dryRun || allDayTimeGiven) && kind != Kind::ImportCalendar)
        return QStringLiteral("选项 --dry-run 和 --all-day-time 只用于 --import-ics。");
    if (json && kind != Kind::List && kind != Kind::Due)
        return QStringLiteral("选项 --json 只用于 --list 和 --due。");
    if (date.isValid() && kind != Kind::List && kind != Kind::Due && kind != Kind::ExportCalendar)
        return QStringLiteral("选项 --date 只用于 --list、--due 和 --export-ics。");
    return {};
}

QString TerminalCommand::usageLines()
{
    return QStringLiteral("      Tavrel --list 时段 [--date 年-月-日] [--json]\n"
                          "      Tavrel --due [--date 年-月-日] [--json]\n"
                          "      Tavrel --add 日期 时间 工作提要 [提示设定]\n"
                          "      Tavrel --export-ics 文件 [--date 年-月-日]\n"
                          "      Tavrel --import-ics 文件 [--dry-run] [--all-day-time 时:分]\n"
                          "      Tavrel --import-holidays 文件\n");
}

// Only text: the rules it states are enforced by take, problem and TerminalRun.cpp, so a change to
// any of them leaves this text to be changed as well.
QString TerminalCommand::helpText()
{
    return QStringLiteral("在终端中使用（不需要图形显示，可与正在运行的 Tavrel 同时使用；都可加 --data-dir）：\n"
                          "  --list 时段        列出主窗口“查询”所列的记录，按文件中的次序；时段为\n"
                          "                     today、week、month、all（或 当天、本周、本月、全部），\n"
                          "                     一周是周一至周日\n"
                          "  --due              列出今天要提示的记录，与启动时写入 note.csv 的相同\n"
                          "                     （含提早提示）\n"
                          "  --date 年-月-日    把这一天当作今天（如 2025-05-16），年份也按这一天算；\n"
                          "                     不写时用今天\n"
                          "  --json             输出 JSON 数组，每条记录有 date、time、summary、setting，\n"
                          "                     农历、节气等记录另有 day（见下），按周一至周五计算的\n"
                          "                     工作日记录另有 note（见下）\n"
                          "  --add 日期 时间 工作提要 [提示设定]\n"
                          "                     添加一条记录，检查与主窗口的[保存]相同。日期写作 MM-DD、\n"
                          "                     每天、每周N（1 至 7，周一为 1；也可写 每周一 至 每周日）、\n"
                          "                     每月NN日（01日 至 30日）、农历八月十五、农历闰六月初一\n"
                          "                     （农历的月和日；十一月、十二月 存为 冬月、腊月），或\n"
                          "                     年-月-日（只在这一天，如 2026-12-20；已经过去的一天照样\n"
                          "                     保存，标准错误上说它不会再提示）、节气清明（节气 加二十四节气\n"
                          "                     之一，也可只写 清明）、每月第2个星期一、每月最后一个星期五\n"
                          "                     （第1个 至 第4个 或 最后一个，星期一 至 星期日）、\n"
                          "                     每年5月第2个星期日、每年11月最后一个星期四（月份不补 0）、\n"
                          "                     每月最后一天、工作日（按国务院放假安排：周一至周五除去放假\n"
                          "                     的日子，加上调休上班的日子）或 每月最后一个工作日；\n"
                          "                     时间写作 hh:mm；提示设定为 指定那天（不写时）、提早一天、\n"
                          "                     提早两天 或 提早三天\n"
                          "  --export-ics 文件  把没有标记“工作完成”的记录写成 iCalendar 日历文件（.ics）；\n"
                          "                     程序从不提示的日期（如 02-30、13-01）和 3000 年以后的一天不导出，\n"
                          "                     数目写在标准错误上\n"
                          "  --import-ics 文件  把 iCalendar 日历文件（.ics）中的事件和待办事项加为记录，一次\n"
                          "                     写入，或全部不写；每个事件一行：结果、标题、文件中的时间\n"
                          "                     （用文字写，如 每周一、三 09:30）、要保存的记录、说明（用\n"
                          "                     制表符分隔）；结果为 照原样导入、\n"
                          "                     导入但有改变、拆成几条、已有相同记录，跳过 或 不能导入，\n"
                          "                     各有几个写在标准错误上。与已有记录相同的不再添加\n"
                          "  --dry-run          与 --import-ics 同用：只列出结果，什么也不写\n"
                          "  --all-day-time 时:分\n"
                          "                     与 --import-ics 同用：全天事件的提示时间（不写时为 09:00）\n"
                          "  --import-holidays 文件\n"
                          "                     导入国务院公布的一年或几年放假安排（JSON：每天的 name、date、\n"
                          "                     isOffDay，如 holiday-cn 的年份文件）或节假日的 iCalendar 订阅\n"
                          "                     文件（.ics，事件标题说 休、假 或 班），保存在数据文件夹的\n"
                          "                     Tavrel-holidays.json 中，取代程序自带的同一年；文件有误或自相\n"
                          "                     矛盾时什么也不改，说明原因\n"
                          "--list 和 --due 以 UTF-8 输出，每条记录一行：日期、时间、工作提要、提示设定、\n"
                          "公历日子，用制表符分隔（内容中的制表符写成空格）；公历日子只有农历、节气、\n"
                          "每月（每年）第几个星期、每月最后一天、工作日 和 每月最后一个工作日 的记录才有：\n"
                          "它在所列时段中最先落在哪一天（年-月-日；all 为从今天起一年内，--due 为今天起\n"
                          "四天内），其余记录这一列是空的。所列时段中有放假安排还未收录的年份时，工作日 和\n"
                          "每月最后一个工作日 按周一至周五计算，标准错误上说一次（如“2027年的放假安排\n"
                          "还未收录，按周一至周五计算”），JSON 中这些记录的 note 也这样说。\n"
                          "\n"
                          "退出状态：\n"
                          "  0  正常结束；数据文件夹是空的（还没有记录）时，--list 和 --due 什么也不列，\n"
                          "     也是 0\n"
                          "  1  数据文件无法完整读取或不是普通文件，--export-ics 时数据文件不存在，\n"
                          "     日历文件无法读取或不是日历，记录或日历文件无法保存（或可能只保存了一部分），\n"
                          "     放假安排文件无法读取、有误或无法保存，\n"
                          "     数据文件夹或锁文件无法使用；启动窗口时没有图形显示\n"
                          "  2  命令行有误，或 --add 的内容未通过检查\n"
                          "  3  --import-ics 有事件没有导入（已有相同记录，或不能导入）\n");
}
