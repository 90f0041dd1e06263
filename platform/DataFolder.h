#pragma once

#include <QString>

// Where the program keeps "Tavrel.db", "note.csv", "~temp.csv", "表格图像" and its
// settings. A copy run from a folder that holds "Tavrel.db" keeps using that
// folder (portable use); an installed program uses the user's data folder
// ($XDG_DATA_HOME/Tavrel); "--data-dir DIR" overrides both.
namespace DataFolder {

// The name of the data file whose presence beside the executable means portable use.
inline constexpr char kPortableMarker[] = "Tavrel.db";

// Chooses the folder without creating anything. dataDirOption is the value of
// "--data-dir" (empty when not given); userDataRoot is the user's generic data
// location ($XDG_DATA_HOME, normally ~/.local/share). The executable's folder
// counts only when it holds the data file and can be written, since a copy
// that cannot save is no use. The result is absolute and clean.
QString choose(const QString &executableFolder, const QString &dataDirOption, const QString &userDataRoot);

// The same with the running program's folder and the user's data location.
QString chooseForThisProgram(const QString &dataDirOption);

// Creates the folder when missing, for its user alone (0700, whatever the
// umask; a folder that is there keeps its permissions), and checks that a file can be created in it.
// Returns an empty text when it is ready, otherwise a Chinese sentence naming
// the folder for the user.
QString prepare(const QString &folder);

// True when a new file can be created in the folder (tried, not guessed from
// permission bits, which say nothing about read-only mounts or the superuser).
bool isWritableFolder(const QString &folder);

} // namespace DataFolder
