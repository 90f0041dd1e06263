#pragma once

#include "core/datafile/FileWriteResult.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writing files so that a crash or a full disk never leaves half a file behind,
// and a write reported as failed has not changed the file.
namespace DurableFile {

// What a write did: every write here answers with the program's one result.
using Result = FileWriteResult;

// Writes bytes to a new file at tempPath (which must not exist; a link there is
// not followed), syncs it, gives it the permissions of targetPath when that is
// a file (otherwise 0600, whatever the umask: only its user may read it),
// renames it over targetPath and syncs the folder. A failure before the
// rename leaves targetPath untouched and removes tempPath.
Result replace(const QString &tempPath, const QString &targetPath, const QByteArray &bytes);

// The same with a fresh temporary file of a unique name beside targetPath.
Result replaceBeside(const QString &targetPath, const QByteArray &bytes);

// The checked whole-file write for every file the program writes: replaceBeside.
// A link at targetPath is replaced, not followed. A failed folder sync is
// reported too (with mayBeStored), although the new content is then already in place.
Result writeWhole(const QString &targetPath, const QByteArray &bytes);

// The same for content too large to hold in memory (a picture of every row):
// produce writes it to the device and returns false when it could not.
using Producer = std::function<bool(QIODevice &device)>;
Result writeWhole(const QString &targetPath, const Producer &produce);

// Appends bytes in one write and syncs; a file it creates is 0600. When the write, the sync or the close
// fails, the file is cut back to its previous size and synced, so a failure
// stores nothing; only when that fails as well is mayBeStored set. A file the
// append creates has its folder synced too.
Result append(const QString &path, const QByteArray &bytes);

// A failed step (one of this file's own step names, such as "clear temporary
// name" or "follow links") with the system's error, in the user's language.
FileWriteResult failure(const char *step, int error);

// The file a path finally names: path itself, or where its chain of symbolic
// links ends (which need not exist yet). Empty when the links form a loop or
// cannot be read; errno tells why.
QString finalTarget(const QString &path);

} // namespace DurableFile
