// Feeds arbitrary argument lists (the input split at NUL bytes) to the
// program's command-line reader. Run:
//   fuzz_command_line fuzz/corpus/command_line
#include "app/CommandLine.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("Tavrel")};
    for (const QByteArray &part : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0'))
        arguments.append(QString::fromUtf8(part));
    const CommandLine line = CommandLine::parse(arguments);

    // A reason exactly when the line is refused: a command or a message, never both.
    const bool refused = line.action == CommandLine::Action::Refuse;
    if (refused == line.problem.isEmpty())
        std::abort();
    // A terminal command is complete; a start of the windows carries none.
    using Kind = TerminalCommand::Kind;
    if (line.action == CommandLine::Action::Terminal &&
        (line.terminal.kind == Kind::None || !line.terminal.problem().isEmpty()))
        std::abort();
    if (line.action == CommandLine::Action::Run && line.terminal.kind != Kind::None)
        std::abort();
    return 0;
}
