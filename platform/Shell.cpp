#include "platform/Shell.h"

#include "platform/DocumentPath.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

DesktopShell::DesktopShell() = default;

DesktopShell::~DesktopShell()
{
    // Openers still running when the program ends are not waited for, nor answered.
    for (QProcess *process : m_openers.findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        process->disconnect();
}

bool DesktopShell::open(const QString &path, Show show, Answer answered)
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
    auto *process = new QProcess(&m_openers);
    process->setProgram(opener);
    process->setArguments({found});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Its exit status may come late (an opener that asks another program, a
    // slow desktop): it is read when it comes, never waited for here.
    QObject::connect(process, &QProcess::finished, &m_openers,
                     [this, process, answered](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (!answered)
                             return;
                         const bool opened = status == QProcess::NormalExit && exitCode == 0;
                         // After the signal has returned: the answer may open a box with a loop of its own.
                         QMetaObject::invokeMethod(
                             &m_openers, [answered, opened] { answered(opened); }, Qt::QueuedConnection);
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}
