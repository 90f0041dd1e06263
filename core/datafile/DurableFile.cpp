#include "core/datafile/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Our own reason for a name that holds something other than a regular file
// (a FIFO, a device): not a value the system gives.
constexpr int kNotRegular = 100000;

// How often a unique temporary name is drawn again when the one drawn is taken.
constexpr int kUniqueNameTries = 64;
// Links followed before a chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

// The step that failed, as the user reads it.
QString stepText(const char *step)
{
    static const struct {
        const char *step;
        const char *text;
    } steps[] = {
        {"append to data file", "写入记录文件"},
        {"clear temporary name", "清除旧的临时文件"},
        {"follow links", "查找链接指向的文件"},
        {"close data file", "关闭记录文件"},
        {"close temporary file", "关闭临时文件"},
        {"create temporary file", "创建临时文件"},
        {"inspect data file", "读取记录文件信息"},
        {"lock data file", "锁定记录文件"},
        {"open data file", "打开记录文件"},
        {"open folder", "打开文件夹"},
        {"replace file", "替换文件"},
        {"set permissions", "设置文件权限"},
        {"sync data file", "保存记录文件到磁盘"},
        {"sync folder", "保存文件夹到磁盘"},
        {"sync temporary file", "保存临时文件到磁盘"},
        {"write temporary file", "写入临时文件"},
    };
    for (const auto &known : steps) {
        if (std::strcmp(known.step, step) == 0)
            return QString::fromUtf8(known.text);
    }
    return QString::fromUtf8(step);
}

// The commonest reasons in the program's own language; the system's own text follows.
QString reasonText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间已满");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘只读");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("同名的文件夹挡住了文件");
    case ENXIO:
    case kNotRegular:
        return QStringLiteral("不是普通文件（是管道、设备或套接字）");
    case EIO:
        return QStringLiteral("磁盘读写错误");
    default:
        return QStringLiteral("系统错误");
    }
}

// "写入临时文件失败：磁盘空间已满（No space left on device）"
FileWriteResult systemError(const char *step, int error = errno)
{
    if (error == kNotRegular)
        return FileWriteResult{stepText(step), reasonText(error), false};
    return FileWriteResult{
        stepText(step), QStringLiteral("%1（%2）").arg(reasonText(error), QString::fromLocal8Bit(std::strerror(error))),
        false};
}

// Writes everything, going on after short writes and interruptions. written
// says how much reached the file, also when it fails.
bool writeAll(int fd, const char *data, qsizetype size, qsizetype &written)
{
    written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

// Linux closes the descriptor even when close is interrupted, so EINTR is no failure.
bool closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR;
}

QByteArray folderOf(const QByteArray &path)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
}

// Makes a rename or a new name in the folder last.
FileWriteResult syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError("open folder");
    FileWriteResult error;
    if (::fsync(fd) != 0)
        error = systemError("sync folder");
    ::close(fd); // read-only: nothing of ours can be lost here
    return error;
}

// Cuts the file back to size and syncs, so bytes that were written are gone again.
bool cutBack(int fd, off_t size)
{
    return ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// The same through the path, after the descriptor is already closed: only the
// very file that was appended to (same device and inode) is cut.
bool cutBackByPath(const QByteArray &path, const struct stat &before)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool same = ::fstat(fd, &now) == 0 && now.st_dev == before.st_dev && now.st_ino == before.st_ino;
    const bool cut = same && cutBack(fd, before.st_size);
    ::close(fd); // the cut is synced already; a failing close cannot undo it
    return cut;
}

// Every file the program makes is its user's alone, whatever the umask: the
// items are private, and whoever can open the lock can block every save.
constexpr mode_t kPrivateMode = 0600;

// The permissions of a replacement: those of the file it replaces, so a file
// the user opened to others stays open to them; a new file is private. Only a
// regular file counts, and set-user and set-group bits are not copied.
mode_t modeFor(const QByteArray &target)
{
    struct stat old {};
    if (::lstat(target.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return kPrivateMode;
    return old.st_mode & 0777;
}

// Writes a new file's content into the open descriptor; false with errno set when it could not.
using Fill = std::function<bool(int fd)>;

Fill bytesFill(const QByteArray &bytes)
{
    return [&bytes](int fd) {
        qsizetype written = 0;
        return writeAll(fd, bytes.constData(), bytes.size(), written);
    };
}

// Content written through a device over the descriptor; every write and the flush are checked.
Fill producerFill(const DurableFile::Producer &produce)
{
    return [&produce](int fd) {
        QFile device;
        if (!device.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return false;
        errno = 0;
        const bool written = produce(device) && device.flush() && device.error() == QFileDevice::NoError;
        if (!written && errno == 0)
            errno = EIO;
        const int saved = errno;
        device.close();
        errno = saved;
        return written;
    };
}

// The new file is created by the caller; this fills it, closes it, renames it
// over the target and syncs the folder. The temporary file is removed on failure.
DurableFile::Result finishReplace(int fd, const QByteArray &temp, const QByteArray &target, const Fill &fill,
                                  mode_t mode)
{
    FileWriteResult error;
    if (!fill(fd))
        error = systemError("write temporary file");
    else if (::fchmod(fd, mode) != 0)
        error = systemError("set permissions");
    else if (::fsync(fd) != 0)
        error = systemError("sync temporary file");
    if (!closeChecked(fd) && error.ok())
        error = systemError("close temporary file");
    if (error.ok() && ::rename(temp.constData(), target.constData()) != 0)
        error = systemError("replace file");
    if (!error.ok()) {
        ::unlink(temp.constData());
        return error;
    }
    // The new content is in place; until the folder is synced a crash may
    // still bring back the old file, so that is a failure the caller hears of.
    FileWriteResult folderError = syncFolder(folderOf(target));
    folderError.mayBeStored = !folderError.ok();
    return folderError;
}

// Opens a new file for writing that did not exist, without following a link at its name.
int createNew(const QByteArray &path, mode_t mode)
{
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Opens the file to append to. created is set when this open made it; a
// dangling link keeps its old meaning and creates the file it names.
int openForAppend(const QByteArray &name, bool &created)
{
    created = false;
    // Without blocking: a FIFO with no reader would hold the writer for ever.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (;;) {
        int fd = ::open(name.constData(), kFlags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, kPrivateMode);
        if (fd >= 0) {
            created = true;
            ::fchmod(fd, kPrivateMode); // the umask may have taken the owner's bits
            return fd;
        }
        if (errno != EEXIST)
            return fd;
        struct stat link {};
        if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return ::open(name.constData(), kFlags | O_CREAT, kPrivateMode);
        // Someone made the file between the two opens: open it as it is now.
    }
}

// Only a regular file is appended to: a line written into a FIFO or a device
// would be gone, though the write said it worked.
int openRegularForAppend(const QByteArray &name, bool &created)
{
    const int fd = openForAppend(name, created);
    if (fd < 0)
        return fd;
    struct stat info {};
    const bool inspected = ::fstat(fd, &info) == 0;
    if (!inspected || !S_ISREG(info.st_mode)) {
        const int error = inspected ? kNotRegular : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

namespace DurableFile {

FileWriteResult failure(const char *step, int error)
{
    return systemError(step, error);
}

Result replace(const QString &tempPath, const QString &targetPath, const QByteArray &bytes)
{
    const QByteArray temp = QFile::encodeName(tempPath);
    const QByteArray target = QFile::encodeName(targetPath);
    const mode_t mode = modeFor(target);
    const int fd = createNew(temp, kPrivateMode);
    if (fd < 0)
        return systemError("create temporary file");
    return finishReplace(fd, temp, target, bytesFill(bytes), mode);
}

namespace {

Result replaceBesideWith(const QString &targetPath, const Fill &fill)
{
    const QFileInfo info(targetPath);
    const QByteArray target = QFile::encodeName(targetPath);
    const mode_t mode = modeFor(target);
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        const QByteArray temp = QFile::encodeName(QDir(info.absolutePath()).filePath(name));
        const int fd = createNew(temp, kPrivateMode);
        if (fd >= 0)
            return finishReplace(fd, temp, target, fill, mode);
        if (errno != EEXIST)
            return systemError("create temporary file");
    }
    return systemError("create temporary file", EEXIST);
}

} // namespace

Result replaceBeside(const QString &targetPath, const QByteArray &bytes)
{
    return replaceBesideWith(targetPath, bytesFill(bytes));
}

Result writeWhole(const QString &targetPath, const QByteArray &bytes)
{
    return replaceBeside(targetPath, bytes);
}

Result writeWhole(const QString &targetPath, const Producer &produce)
{
    return replaceBesideWith(targetPath, producerFill(produce));
}

Result append(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    const int fd = openRegularForAppend(name, created);
    if (fd < 0)
        return systemError("open data file");

    Result result;
    bool takenBack = true;
    struct stat before {};
    qsizetype written = 0;
    if (::fstat(fd, &before) != 0) {
        result = systemError("inspect data file");
    } else if (!writeAll(fd, bytes.constData(), bytes.size(), written)) {
        result = systemError("append to data file");
        // A torn line must not stay behind: it could even read as a whole record.
        takenBack = written == 0 || cutBack(fd, before.st_size);
    } else if (::fsync(fd) != 0) {
        result = systemError("sync data file");
        takenBack = cutBack(fd, before.st_size);
    }
    if (!closeChecked(fd) && result.ok()) {
        result = systemError("close data file");
        takenBack = cutBackByPath(name, before);
    }
    // A new file lasts only once its name is synced in the folder.
    bool nameUnsynced = false;
    if (result.ok() && created) {
        result = syncFolder(folderOf(name));
        nameUnsynced = !result.ok();
    }
    // A failed append leaves no file where there was none. After a failed
    // folder sync the file still holds the whole line, so it counts as taken
    // back only once it is gone; otherwise it is already empty again.
    if (!result.ok() && created && takenBack) {
        const bool removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
        if (nameUnsynced)
            takenBack = removed;
    }
    result.mayBeStored = !result.ok() && !takenBack;
    return result;
}

QString finalTarget(const QString &path)
{
    QString current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current; // a missing file or a real one ends the chain
        char buffer[PATH_MAX];
        const ssize_t size = ::readlink(name.constData(), buffer, sizeof buffer);
        if (size < 0)
            return {};
        if (size_t(size) >= sizeof buffer) {
            errno = ENAMETOOLONG;
            return {};
        }
        const QString link = QFile::decodeName(QByteArray(buffer, size));
        // A relative link is relative to the folder the link is in.
        current = QDir::cleanPath(QDir(QFileInfo(current).absolutePath()).filePath(link));
    }
    errno = ELOOP;
    return {};
}

} // namespace DurableFile
