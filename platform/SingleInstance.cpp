#include "platform/SingleInstance.h"

#include "platform/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A start that keeps finding a fresh file at the name gives up after this many tries.
constexpr int kLockAttempts = 10;

// The data folder as one path, whichever way it was named; a folder that does
// not exist yet by its cleaned absolute path.
QString canonicalFolder(const QString &dataFolder)
{
    const QFileInfo info(dataFolder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString pathIn(const QString &folder, const QString &dataFolder, const QString &suffix)
{
    return QDir(folder).filePath(SingleInstance::baseName(dataFolder) + suffix);
}

// The folder named in the lock's path when no private folder can be used: the
// place that was tried last, so the message names it.
QString lockFolderOrTried()
{
    const QString folder = SingleInstance::privateFolder();
    return folder.isEmpty() ? QStringLiteral("/tmp/Tavrel-%1").arg(::geteuid()) : folder;
}

// What is wrong at the lock's name when it cannot be used, in the user's words.
QString lockNameProblem(const QByteArray &path, int openError)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return QStringLiteral("这个名字是一个链接，不是锁文件");
        if (S_ISDIR(info.st_mode))
            return QStringLiteral("这个名字被一个文件夹占用");
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("这个名字被一个不是普通文件的东西占用");
        if (info.st_uid != ::geteuid())
            return QStringLiteral("这个文件属于另一个用户");
    }
    switch (openError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("文件夹不能写入");
    default:
        return QString::fromLocal8Bit(std::strerror(openError));
    }
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder) : SingleInstance(dataFolder, lockFolderOrTried())
{
    // The usual name taken by something not ours: nothing is created there.
    m_noFolder = privateFolder().isEmpty();
}

SingleInstance::SingleInstance(const QString &dataFolder, const QString &lockFolder)
    : m_path(pathIn(lockFolder, dataFolder, QStringLiteral(".lock")))
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a start that opened this file meanwhile
    // finds the name gone or leading elsewhere and tries again.
    const QByteArray path = QFile::encodeName(m_path);
    if (sameFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
}

SingleInstance::Result SingleInstance::acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(m_path);
    QString why;
    for (int attempt = 0; attempt < kLockAttempts && !m_noFolder; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = lockNameProblem(path, errno);
            break;
        }
        // Only a file of our own is our lock: another user's file could be
        // held by that user for ever.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            ::close(fd);
            why = lockNameProblem(path, errno);
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Result::RunningElsewhere;
            why = QString::fromLocal8Bit(std::strerror(error));
            break;
        }
        // A copy that ended just now removed the file it held: ours must be the
        // file the name leads to, or the next start would lock another one.
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        // For people looking at the file; the lock itself is the kernel's.
        const QByteArray holder =
            QByteArray::number(qint64(::getpid())) + "\nTavrel\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) != 0 || ::write(fd, holder.constData(), size_t(holder.size())) < 0) {
            // The lock holds all the same; only the note for people is missing.
        }
        m_fd = fd;
        return Result::Acquired;
    }
    if (m_noFolder)
        why = QStringLiteral("这个名字的文件夹不属于当前用户，或是一个链接");
    else if (why.isEmpty())
        why = QStringLiteral("锁文件一再被换掉");
    m_problem = QStringLiteral("无法创建锁文件“%1”（%2），Tavrel 无法确认只运行一份，程序将退出。")
                    .arg(QDir::toNativeSeparators(m_path), why);
    return Result::Failed;
}

QString SingleInstance::privateFolder(const QString &tempBase)
{
    return TempFolder::usualFolderIn(tempBase);
}

QString SingleInstance::baseName(const QString &dataFolder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &info) == 0) {
        return QStringLiteral("Tavrel-%1-%2").arg(quint64(info.st_dev), 0, 16).arg(quint64(info.st_ino), 0, 16);
    }
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Tavrel-") + QString::fromLatin1(hash);
}

QString SingleInstance::lockFilePath(const QString &dataFolder)
{
    return pathIn(lockFolderOrTried(), dataFolder, QStringLiteral(".lock"));
}

QString SingleInstance::channelName(const QString &dataFolder)
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    const QString path = pathIn(folder, dataFolder, QStringLiteral(".socket"));
    // The address of a local socket holds a limited number of bytes, the last one a NUL.
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return path;
}
