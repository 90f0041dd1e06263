/*
 * Resolves the help page's path: candidates are tried in order, the executable-relative one first
 * and then each data folder, and the first existing file wins.
 */
#include "platform/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kHelpFile = QStringLiteral("tavrel/help/index.html");

} // namespace

namespace InstalledData {

QString helpFilePath(const QString &executableFolder, const QStringList &dataFolders)
{
    QStringList candidates{QDir::cleanPath(executableFolder + QStringLiteral("/../share/") + kHelpFile)};
    for (const QString &folder : dataFolders)
        candidates.append(QDir::cleanPath(folder + QLatin1Char('/') + kHelpFile));
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // first() always has an element, even when dataFolders is empty, because the
    // executable-relative candidate is always added.
    return candidates.first();
}

QString helpFilePath()
{
    return helpFilePath(QCoreApplication::applicationDirPath(),
                        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
}

} // namespace InstalledData
