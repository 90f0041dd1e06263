/*
 * Turns the program's argument list into a CommandLine. Arguments are read from the second one on.
 * The program's own options fill fields. Terminal options go to TerminalCommand, which reports any
 * problem. One-dash options are passed over together with their value, while unknown long options
 * and bare words stop the parse with a refusal. After the loop, help comes before version, which
 * comes before the terminal command. Help and version text and the display check sit beside the
 * parser.
 */
#include "app/CommandLine.h"

#include "core/Version.h"

namespace {

// Qt's own options that take the next argument as their value.
bool qtOptionTakesValue(const QString &option)
{
    // Any one-dash option missing from this list counts as a bare flag, so a value written after
    // it reaches the final branch of parse and is refused as an extra argument.
    static const QStringList withValue{QStringLiteral("-platform"),
                                       QStringLiteral("-platformpluginpath"),
                                       QStringLiteral("-platformtheme"),
                                       QStringLiteral("-plugin"),
                                       QStringLiteral("-qwindowgeometry"),
                                       QStringLiteral("-geometry"),
                                       QStringLiteral("-qwindowtitle"),
                                       QStringLiteral("-title"),
                                       QStringLiteral("-qwindowicon"),
                                       QStringLiteral("-icon"),
                                       QStringLiteral("-session"),
                                       QStringLiteral("-style"),
                                       QStringLiteral("-stylesheet"),
                                       QStringLiteral("-display"),
                                       QStringLiteral("-name"),
                                       QStringLiteral("-qmljsdebugger")};
    return withValue.contains(option);
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    // The lambda returns a copy of the result marked Refuse, and every caller returns that copy at
    // once, ending the parse.
    auto refuse = [&result](const QString &problem) {
        result.action = Action::Refuse;
        result.problem = problem;
        return result;
    };
    // Help and version are only noted here, so the arguments after them are still checked: "--help
    // --bogus" is refused rather than showing help.
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            version = true;
        } else if (argument == QLatin1String("--autostart")) {
            result.autostart = true;
        } else if (argument == QLatin1String("--data-dir") || argument.startsWith(QLatin1String("--data-dir="))) {
            QString value;
            // The value runs from the first '=', so "--data-dir=a=b" gives "a=b"; "--data-dir="
            // gives an empty value and is refused.
            if (argument.contains(QLatin1Char('='))) {
                value = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
            } else if (i + 1 < arguments.size()) {
                // Consuming the next argument stops the loop from reading it again; it is taken as
                // the folder even if it starts with a dash.
                value = arguments.at(++i);
            }
            if (value.isEmpty())
                return refuse(QStringLiteral("选项 --data-dir 需要一个文件夹。"));
            result.dataDir = value;
        } else if (TerminalCommand::isOption(argument)) {
            if (const QString problem = result.terminal.take(arguments, i); !problem.isEmpty())
                return refuse(problem);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return refuse(QStringLiteral("未知的选项：%1").arg(argument));
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // Qt's own option, left for QApplication; its value with it.
            if (argument == QLatin1String("-platform"))
                result.platformGiven = true;
            // When the option is the last argument, i passes the end and the loop simply stops.
            if (qtOptionTakesValue(argument))
                ++i;
        } else {
            // A lone "-" also lands here, since the dash branch needs more than one character.
            return refuse(QStringLiteral("Tavrel 不打开文件，多余的参数：%1").arg(argument));
        }
    }
    // A terminal command's problem is refused only when neither help nor version was asked for, so
    // "--help" still shows help beside an incomplete terminal command.
    if (help)
        result.action = Action::ShowHelp;
    else if (version)
        result.action = Action::ShowVersion;
    else if (const QString problem = result.terminal.problem(); !problem.isEmpty())
        return refuse(problem);
    else if (result.terminal.kind != TerminalCommand::Kind::None)
        result.action = Action::Terminal;
    // With no option that picks an action, the action stays Run.
    return result;
}

QString CommandLine::helpText()
{
    return QStringLiteral("用法：Tavrel [选项]\n") + TerminalCommand::usageLines() +
           QStringLiteral("Tavrel 工作提示助手：记录有日期的工作，按时提醒。\n"
                          "\n"
                          "选项：\n"
                          "  --data-dir 文件夹  在这个文件夹中保存记录（Tavrel.db 等），\n"
                          "                     不用默认的数据文件夹\n"
                          "  --autostart        登录时启动：不显示关于窗口，直接在系统托盘中运行\n"
                          "  -h, --help         显示本说明后退出\n"
                          "  -v, --version      显示版本后退出\n"
                          "\n"
                          "数据文件夹：程序所在文件夹中有 Tavrel.db 时用那个文件夹（便携使用），\n"
                          "否则用 $XDG_DATA_HOME/Tavrel（通常是 ~/.local/share/Tavrel）。\n"
                          "\n") +
           TerminalCommand::helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2.%3.%4\n")
        .arg(Version::productName)
        .arg(Version::major)
        .arg(Version::minor)
        .arg(Version::revision);
}

bool displayAvailable(const CommandLine &commandLine)
{
    // Only "-platform" sets platformGiven. Any non-empty variable counts, and its value is not
    // checked.
    return commandLine.platformGiven || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
