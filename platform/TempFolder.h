#pragma once

#include <QString>

namespace TempFolder {

// The system's folder for temporary files, without a trailing separator.
QString path();
// A file of that folder: path() + "/" + name.
QString file(const QString &name);

} // namespace TempFolder
