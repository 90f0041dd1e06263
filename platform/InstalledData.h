#pragma once

#include <QString>

// Files installed with the program under <prefix>/share/tavrel. The build tree
// has the same layout (build/app/Tavrel and build/share/tavrel), so a program
// run from the build folder finds them as an installed one does.
namespace InstalledData {

// The help page the help button, the About window and the tray menu open: the
// first existing of <executable folder>/../share/tavrel/help/index.html and the
// same file under the user's and the system's data folders. When none exists,
// the first of these (opening it then fails silently, as a missing help file does).
QString helpFilePath();

// The same rule for a given executable folder and list of data folders (tests).
QString helpFilePath(const QString &executableFolder, const QStringList &dataFolders);

} // namespace InstalledData
