#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writing files so that a crash or a full disk never leaves half a file behind.
// Each function returns an empty text on success, otherwise the system's error text.
namespace DurableFile {

// Writes bytes to a new file at tempPath (which must not exist), syncs it,
// gives it the permissions of permissionsFrom when that file exists, then
// renames it over targetPath and syncs the folder. On failure targetPath is
// untouched and tempPath is removed.
QString replace(const QString &tempPath, const QString &targetPath, const QByteArray &bytes);

// Replaces the whole file at targetPath with bytes through a temporary file
// beside it, as replace() does: any file the program writes whole goes through here.
QString writeWhole(const QString &targetPath, const QByteArray &bytes);

// The same for content too large to hold in memory: produce writes it to the
// device and returns false when it could not.
using Producer = std::function<bool(QIODevice &device)>;
QString writeWhole(const QString &targetPath, const Producer &produce);

// Appends bytes in one write and syncs. A partial write is cut back to the
// previous size so no torn line stays behind.
QString append(const QString &path, const QByteArray &bytes);

} // namespace DurableFile
