#pragma once

#include <QDir>
#include <QString>

// The help file in the program folder. "Tavrel.HLP" and "Tavrel.hlp" name the
// same file, whatever the case of its name on disk.
inline QString helpFileIn(const QString &programFolder)
{
    const QDir folder(programFolder);
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.compare(QStringLiteral("Tavrel.hlp"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return folder.filePath(QStringLiteral("Tavrel.HLP"));
}
