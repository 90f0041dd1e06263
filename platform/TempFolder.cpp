#include "platform/TempFolder.h"

#include <QDir>

namespace TempFolder {

QString path()
{
    return QDir::tempPath();
}

QString file(const QString &name)
{
    return QDir(path()).filePath(name);
}

} // namespace TempFolder
