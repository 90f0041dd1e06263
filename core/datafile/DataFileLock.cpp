#include "core/datafile/DataFileLock.h"

#include "core/datafile/DurableFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the lock file, made when missing, without following a link and
// without blocking. Read-only is enough for flock. It is made readable by its
// owner only: whoever can open it can hold it and block every save. -1 with
// errno set, or with `why` for a name that is not a plain file.
int openLockFile(const QByteArray &name, QString &why)
{
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), kFlags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(name.constData(), kFlags | O_CREAT, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            why = QStringLiteral("锁文件是一个链接");
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        why = QStringLiteral("锁文件不是普通文件");
        return -1;
    }
    return fd;
}

// Whether the locked file is still the one at the name: a lock on a file that
// was removed or replaced (a synced folder's tool does that) keeps out no one
// who opens the name now.
bool stillAtName(int fd, const QByteArray &name)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Takes the exclusive lock on fd, trying again until the deadline. Polled
// rather than waited for in the kernel: a writer that is stopped and keeps the
// lock must not hold this one for ever. 0, or the error that stopped it
// (EWOULDBLOCK when the deadline passed).
int lockPolled(int fd, const QDeadlineTimer &deadline)
{
    int pauseMs = 1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || deadline.hasExpired())
            return error;
        QThread::msleep(ulong(pauseMs));
        pauseMs = std::min(pauseMs * 2, 8);
    }
    return 0;
}

FileWriteResult lockFailure(int error)
{
    return error == EWOULDBLOCK
               ? FileWriteResult{QStringLiteral("锁定记录文件"), QStringLiteral("另一个程序一直在写入记录文件")}
               : DurableFile::failure("lock data file", error);
}

} // namespace

DataFileLock::DataFileLock(const QString &folder, int waitMs)
{
    const QByteArray name = QFile::encodeName(path(folder));
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QString why;
        const int fd = openLockFile(name, why);
        if (fd < 0) {
            m_failure = why.isEmpty() ? DurableFile::failure("lock data file", errno)
                                      : FileWriteResult{QStringLiteral("锁定记录文件"), why};
            return;
        }
        if (const int error = lockPolled(fd, deadline)) {
            ::close(fd);
            m_failure = lockFailure(error);
            return;
        }
        if (stillAtName(fd, name)) {
            m_fd = fd;
            break;
        }
        // The file was removed or replaced while we waited for it: the lock
        // that counts is the one on the file at the name now.
        ::close(fd);
        if (deadline.hasExpired()) {
            m_failure = FileWriteResult{QStringLiteral("锁定记录文件"), QStringLiteral("锁文件一直被删除或替换")};
            return;
        }
    }
    // The folder is locked as well, and no one can remove or replace it from
    // under the holder: a writer that made a new lock file after the old one
    // was removed still waits here for the one that holds the old.
    // A folder its user may write but not read cannot be opened: the lock
    // file alone guards it then, as it did before.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    if (const int error = lockPolled(folderFd, deadline)) {
        ::close(folderFd);
        ::close(m_fd);
        m_fd = -1;
        m_failure = lockFailure(error);
        return;
    }
    m_folderFd = folderFd;
}

DataFileLock::~DataFileLock()
{
    // Closing the only descriptor of the open file drops the lock. The file
    // stays: removing it could let two writers lock two different files.
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    if (m_fd >= 0)
        ::close(m_fd);
}

QString DataFileLock::path(const QString &folder)
{
    return QDir(folder).filePath(kDataLockFileName);
}
