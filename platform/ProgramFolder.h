#pragma once

#include <QString>

namespace ProgramFolder {

// The folder of the program's executable, without a trailing separator.
// Needs the application object to exist.
QString path();
// A file of that folder: path() + "/" + name.
QString file(const QString &name);

} // namespace ProgramFolder
