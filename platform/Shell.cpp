#include "platform/Shell.h"

#include "platform/DocumentPath.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// xdg-open answers within moments when no program takes the file; one that
// is still running after this has handed the file to a program.
constexpr int kOpenerAnswerMs = 2000;

} // namespace

bool DesktopShell::open(const QString &path, Show show)
{
    // The desktop decides how the opened program's window appears; a request to
    // maximise it cannot be passed on to the usual Linux desktops and is dropped.
    Q_UNUSED(show);
    const QString found = existingDocumentPath(path);
    if (found.isEmpty())
        return false;
    // Qt starts the desktop's opener without waiting for it, so a file no
    // program takes would look opened: run xdg-open and read its exit status.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(found));
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({found});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerAnswerMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Still running: it opened the file in a program it waits for; it goes when that ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}
