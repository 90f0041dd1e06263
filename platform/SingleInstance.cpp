#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A lock file's creator writes its process id right after locking the file;
// an empty file younger than this may be a copy caught between the two steps.
constexpr qint64 kEmptyLockGraceMs = 1000;

bool hasRuntimeFolder()
{
    return !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
}

// The session's runtime folder (private to the user), or empty when there is
// none: outside a desktop session Qt would only warn and improvise one in the
// shared temporary folder.
QString runtimeFolder()
{
    if (!hasRuntimeFolder())
        return {};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QDir().mkpath(runtime))
        return {};
    return runtime;
}

// In the runtime folder several data folders meet, so the names carry a hash of
// the data folder; in the data folder itself they are plain hidden names.
QString baseName(const QString &dataFolder, bool inRuntimeFolder)
{
    if (!inRuntimeFolder)
        return QStringLiteral(".Tavrel");
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Tavrel-") + QString::fromLatin1(hash);
}

QString namedPath(const QString &dataFolder, const QString &suffix)
{
    const QString runtime = runtimeFolder();
    const bool inRuntime = !runtime.isEmpty();
    return QDir(inRuntime ? runtime : dataFolder).filePath(baseName(dataFolder, inRuntime) + suffix);
}

// True when the file's first line is a process id, as every lock holder writes.
bool holderReadable(const QByteArray &content)
{
    bool ok = false;
    const qint64 pid = content.left(content.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0;
}

// True when no process holds the file's advisory lock (every live holder does).
bool nobodyLocks(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // also releases our own test lock
    return free;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder) : m_path(lockFilePath(dataFolder)), m_lock(m_path)
{
    // Age never makes a lock stale: only a holder that no longer runs does.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::acquire()
{
    if (m_lock.isLocked())
        return Result::Acquired;
    // No waiting: a live holder refuses at once, a dead holder's lock is taken over at once.
    if (m_lock.tryLock(0))
        return Result::Acquired;
    if (m_lock.error() == QLockFile::LockFailedError) {
        if (takeOverUnreadableLock() && m_lock.tryLock(0))
            return Result::Acquired;
        if (m_lock.error() == QLockFile::LockFailedError)
            return Result::RunningElsewhere;
    }
    m_problem =
        QStringLiteral("无法创建锁文件“%1”（文件夹不能写入或磁盘已满），Tavrel 无法确认只运行一份，程序将退出。")
            .arg(QDir::toNativeSeparators(m_path));
    return Result::Failed;
}

bool SingleInstance::takeOverUnreadableLock()
{
    // Qt judges a lock by the holder it names; a file naming no holder would
    // otherwise refuse every start for ever.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.read(4096);
    const QDateTime modified = QFileInfo(file).lastModified();
    file.close();
    if (holderReadable(content) || !nobodyLocks(m_path))
        return false;
    if (content.isEmpty() && modified.msecsTo(QDateTime::currentDateTime()) < kEmptyLockGraceMs)
        return false;
    // Removal takes the advisory lock first, so a copy that has just taken the
    // file over keeps it.
    return m_lock.removeStaleLockFile();
}

QString SingleInstance::lockFolder(const QString &dataFolder)
{
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? QDir::cleanPath(dataFolder) : runtime;
}

QString SingleInstance::lockFilePath(const QString &dataFolder)
{
    return namedPath(dataFolder, QStringLiteral(".lock"));
}

QString SingleInstance::channelName(const QString &dataFolder)
{
    const QString path = namedPath(dataFolder, QStringLiteral(".socket"));
    // The address of a local socket holds a limited number of bytes, the last one a NUL.
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return path;
}
