#include "platform/Shell.h"

#include "platform/DocumentPath.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopShell::open(const QString &path, Show show)
{
    // The desktop decides how the opened program's window appears; a request to
    // maximise it cannot be passed on to the usual Linux desktops and is dropped.
    Q_UNUSED(show);
    const QString found = existingDocumentPath(path);
    if (found.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(found));
}
