/*
 * Resolves a document path to an existing file, first exactly as given, then by matching only its
 * last name against its folder's entries without regard to case.
 */
#include "platform/DocumentPath.h"

#include <QDir>
#include <QFileInfo>

QString existingDocumentPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.exists())
        return info.absoluteFilePath();
    const QDir folder = info.absoluteDir();
    // Hidden entries and folders count too. The first entry in listing order that matches wins, so
    // "tavrel.hlp" finds "Tavrel.HLP". A folder that does not exist yields no entries and so an
    // empty result.
    const QStringList names = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}
