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
// without blocking. Read-only is enough for flock, so a folder shared by
// several users works with whoever made the file. -1 with errno set, or with
// `why` for a name that is not a plain file.
int openLockFile(const QByteArray &name, QString &why)
{
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), kFlags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(name.constData(), kFlags | O_CREAT, 0666);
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

} // namespace

DataFileLock::DataFileLock(const QString &folder, int waitMs)
{
    const QByteArray name = QFile::encodeName(path(folder));
    QString why;
    const int fd = openLockFile(name, why);
    if (fd < 0) {
        m_failure = why.isEmpty() ? DurableFile::failure("lock data file", errno)
                                  : FileWriteResult{QStringLiteral("锁定记录文件"), why};
        return;
    }
    // Polled rather than waited for in the kernel: a writer that is stopped
    // and keeps the lock must not hold this one for ever.
    const QDeadlineTimer deadline(waitMs);
    int pauseMs = 1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            m_failure = error == EWOULDBLOCK ? FileWriteResult{QStringLiteral("锁定记录文件"),
                                                               QStringLiteral("另一个程序一直在写入记录文件")}
                                             : DurableFile::failure("lock data file", error);
            return;
        }
        QThread::msleep(ulong(pauseMs));
        pauseMs = std::min(pauseMs * 2, 8);
    }
    m_fd = fd;
}

DataFileLock::~DataFileLock()
{
    // Closing the only descriptor of the open file drops the lock. The file
    // stays: removing it could let two writers lock two different files.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString DataFileLock::path(const QString &folder)
{
    return QDir(folder).filePath(kDataLockFileName);
}
