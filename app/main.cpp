// The executable: --help, --version, the refusals and the terminal commands
// are answered here with QtCore alone; the windows run in the windows module,
// loaded only then.
#include "WindowsModule.h"
#include "app/CommandLine.h"
#include "cli/TerminalRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The folder of this executable, from the kernel (no QCoreApplication yet).
std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string folder(path, size_t(length));
    return folder.substr(0, folder.rfind('/'));
}

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int runWindows(int argc, char *argv[], const CommandLine &commandLine)
{
    const QByteArray dataDir = commandLine.dataDir.toLocal8Bit();
    const TavrelWindowsOptions options{commandLine.autostart, dataDir.constData()};
    const std::string folder = executableFolder();
    // Installed or built: lib/tavrel beside bin; a portable copy: beside the
    // executable; an executable copied away from the build tree: the module built.
    const std::string candidates[] = {folder + "/" TAVREL_MODULE_FROM_BIN "/" TAVREL_MODULE_FILE,
                                      folder + "/" TAVREL_MODULE_FILE, TAVREL_MODULE_BUILT};
    std::string problems;
    for (const std::string &candidate : candidates) {
        if (access(candidate.c_str(), R_OK) != 0)
            continue;
        void *module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            problems += std::string("\n  ") + dlerror();
            continue;
        }
        if (auto run = reinterpret_cast<TavrelRunWindows>(dlsym(module, kTavrelRunWindowsName)))
            return run(argc, argv, &options);
        problems += "\n  " + candidate + ": " + kTavrelRunWindowsName;
    }
    std::fprintf(stderr, "Tavrel: 找不到程序的窗口部分 %s（应在 %s/%s 或程序所在的文件夹中）。%s\n", TAVREL_MODULE_FILE,
                 folder.c_str(), TAVREL_MODULE_FROM_BIN, problems.c_str());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        printLine(stdout, CommandLine::helpText());
        return 0;
    case CommandLine::Action::ShowVersion:
        printLine(stdout, CommandLine::versionText());
        return 0;
    case CommandLine::Action::Refuse:
        printLine(stderr, QStringLiteral("Tavrel: %1\n请用 Tavrel --help 查看用法。\n").arg(commandLine.problem));
        return 2;
    case CommandLine::Action::Terminal:
        return runTerminal(commandLine.terminal, commandLine.dataDir, argc, argv);
    case CommandLine::Action::Run:
        break;
    }
    // Qt would abort on its own, with a long English text.
    if (!displayAvailable(commandLine)) {
        printLine(stderr, QStringLiteral("Tavrel: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），"
                                         "无法显示窗口。\n"));
        return 1;
    }
    return runWindows(argc, argv, commandLine);
}
