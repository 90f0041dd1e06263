// The second writer of the test of concurrent writers: adds items one after
// another as "Tavrel --add" does, in a process of its own.
//   concurrent_adder <folder> <count>
// prints the number of every item whose command ended with status 0, one a
// line, as soon as it ended; a refusal's message goes to stderr.
#include "cli/TerminalRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: concurrent_adder <folder> <count>\n");
        return 2;
    }
    const int count = args.at(2).toInt();
    for (int i = 0; i < count; ++i) {
        TerminalCommand add;
        add.kind = TerminalCommand::Kind::Add;
        add.entry = QStringList{QStringLiteral("06-15"), QStringLiteral("08:00"), QStringLiteral("终端%1").arg(i)};
        const TerminalResult result = runTerminalCommand(add, args.at(1), QDateTime::currentDateTime());
        if (result.exitCode == 0)
            std::printf("%d\n", i);
        else
            std::fputs(result.err.constData(), stderr);
        std::fflush(stdout);
    }
    return 0;
}
