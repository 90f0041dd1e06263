/*
 * Writes data files through POSIX descriptors so that a failure leaves either the old content or
 * the new. Whole-file writes go through replaceWith: the producer fills a temporary file created
 * exclusively, which is synced, given the old file's permission bits, renamed over the target, and
 * then the folder is synced. Any failing step unlinks the temporary and returns the error text.
 * Appends open the file with O_APPEND, write through writeAll and sync, cutting the file back to
 * its earlier size when the write fails. systemError turns each failure into text and must run
 * before another call changes errno.
 */
#include "core/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const char *step)
{
    // errno is read at the moment of the call, so every caller builds the text right after the
    // failing step, before any other system call.
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes everything, going on after short writes and interruptions.
bool writeAll(int fd, const char *data, qsizetype size)
{
    // A short write advances data and shrinks size before looping, and EINTR retries the same
    // bytes.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no errno, so EIO is set to give systemError a cause to
            // report.
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool closeChecked(int fd)
{
    // An EINTR from close is counted as closed, so the descriptor is never closed a second time.
    return ::close(fd) == 0 || errno == EINTR;
}

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is ignored, because the renamed content is already in
    // place.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace DurableFile {

namespace {

// Writes the content through a device over the open descriptor; every write
// and the flush are checked.
bool produceInto(int fd, const Producer &produce)
{
    QFile device;
    if (!device.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    const bool written = produce(device) && device.flush() && device.error() == QFileDevice::NoError;
    device.close();
    // The producer or the flush can fail without setting errno, which the caller zeroed
    // beforehand; EIO is then set so the error text names a cause.
    if (!written && errno == 0)
        errno = EIO;
    return written;
}

QString replaceWith(const QString &tempPath, const QString &targetPath, const Producer &produce)
{
    const QByteArray temp = QFile::encodeName(tempPath);
    const QByteArray target = QFile::encodeName(targetPath);

    mode_t mode = 0666;
    struct stat old {};
    // The old file's permission bits are carried over; with no old file the temporary is created
    // 0666, less the umask.
    const bool hadTarget = ::stat(target.constData(), &old) == 0;
    if (hadTarget)
        mode = old.st_mode & 07777;

    // O_EXCL refuses an existing temporary; while an existing target is being replaced, the
    // temporary is owner-only until fchmod gives it the old mode.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hadTarget ? 0600 : mode);
    if (fd < 0)
        return systemError("create temporary file");

    QString error;
    errno = 0;
    if (!produceInto(fd, produce))
        error = systemError("write temporary file");
    else if (hadTarget && ::fchmod(fd, mode) != 0)
        error = systemError("set permissions");
    else if (::fsync(fd) != 0)
        error = systemError("sync temporary file");
    // The descriptor is closed even after an earlier error, and only the first error is reported.
    if (!closeChecked(fd) && error.isEmpty())
        error = systemError("close temporary file");
    // The rename happens only when every earlier step succeeded, so a failure never touches the
    // target.
    if (error.isEmpty() && ::rename(temp.constData(), target.constData()) != 0)
        error = systemError("replace data file");
    if (!error.isEmpty()) {
        ::unlink(temp.constData());
        return error;
    }
    // The new content is in place; syncing the folder makes the rename last.
    syncFolderOf(targetPath);
    return {};
}

} // namespace

QString replace(const QString &tempPath, const QString &targetPath, const QByteArray &bytes)
{
    return replaceWith(tempPath, targetPath,
                       [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

QString writeWhole(const QString &targetPath, const QByteArray &bytes)
{
    return writeWhole(targetPath, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

QString writeWhole(const QString &targetPath, const Producer &produce)
{
    const QFileInfo target(targetPath);
    // The temporary sits in the target's folder, so the rename stays on one file system, and its
    // name carries the process id.
    const QString temp =
        target.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp").arg(target.fileName()).arg(::getpid()));
    ::unlink(QFile::encodeName(temp).constData());
    return replaceWith(temp, targetPath, produce);
}

QString append(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemError("open data file");
    QString error;
    struct stat before {};
    // The size before the write is what a failed write is cut back to.
    if (::fstat(fd, &before) != 0) {
        error = systemError("inspect data file");
    } else if (!writeAll(fd, bytes.constData(), bytes.size())) {
        error = systemError("append to data file");
        // Cut the torn line off again; if even that fails the reader skips it.
        [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
    } else if (::fsync(fd) != 0) {
        error = systemError("sync data file");
    }
    if (!closeChecked(fd) && error.isEmpty())
        error = systemError("close data file");
    return error;
}

} // namespace DurableFile
