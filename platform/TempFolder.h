#pragma once

#include <QString>

// Where the program writes files that do not belong in its own folder (the
// pictures it shows). The system's folder for temporary files is shared with
// every local user, so the program keeps a private folder of its own there.
namespace TempFolder {

// The program's private folder "<system temporary folder>/Tavrel-<user id>",
// without a trailing separator: made with mode 0700 when missing, and checked
// on every call to be a real folder owned by this user that no one else may
// enter (too wide a mode on our own folder is narrowed). When that name is
// taken by a link, a file or another user's folder, a fresh folder of a unique
// name is made instead. Empty when no private folder can be made.
QString path();
// A file of that folder: path() + "/" + name; empty when path() is.
QString file(const QString &name);

// The same private folder below base instead of the system's temporary folder.
QString privateFolderIn(const QString &base);

} // namespace TempFolder
