#pragma once

#include <QDate>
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
// Only the usual name "<base>/Tavrel-<user id>", made and checked as above;
// empty when that name is taken by anything but our own folder. Two processes
// of one user always agree on it, where the fresh folder of privateFolderIn
// would be one of each process's own.
QString usualFolderIn(const QString &base);
// True when folder is a real folder (not a link) owned by this user that no
// one else may enter. Nothing is changed.
bool isPrivate(const QString &folder);

// A folder of its own inside a private folder, "<folder>/<name>": each running
// copy keeps its pictures in the one named for its data folder, so two copies
// of one user on two data folders neither overwrite nor remove each other's.
// Made with mode 0700 when missing and checked as the private folder is;
// empty when it cannot be used.
QString privateSubfolder(const QString &folder, const QString &name);

// Today's picture is "M-D.bmp" (month and day without leading zeros) in the
// private folder; one of another day is left from an earlier run.
QString dayPictureName(const QDate &day);
// Removes from folder every day picture other than keptName (a bare file
// name); what else the folder holds is left alone. Called when a picture is
// written, so only the one being shown stays. Returns how many were removed.
int removeOtherDayPictures(const QString &folder, const QString &keptName);
// Removes every day picture from folder, at the end of the program.
int removeDayPictures(const QString &folder);

} // namespace TempFolder
