#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when path is a folder, not a link, owned by this user and closed to
// everyone else. Opened without following a link and checked through that
// descriptor, so what is checked is what is used; our own folder with too
// wide a mode is narrowed to 0700.
bool isPrivateFolder(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// The fresh folder made when the usual name cannot be used, kept for the
// rest of the run so every picture lands in the same place.
struct Fallback {
    std::mutex lock;
    QString base;
    QString folder;
};

Fallback &fallback()
{
    static Fallback instance;
    return instance;
}

QString uniqueFolderIn(const QString &base, const QString &usual)
{
    Fallback &state = fallback();
    const std::lock_guard guard(state.lock);
    if (state.base == base && !state.folder.isEmpty() && isPrivateFolder(QFile::encodeName(state.folder)))
        return state.folder;
    QByteArray pattern = QFile::encodeName(usual) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) // mkdtemp makes it with mode 0700
        return {};
    state.base = base;
    state.folder = QFile::decodeName(pattern);
    return state.folder;
}

} // namespace

namespace TempFolder {

QString path()
{
    return privateFolderIn(QDir::tempPath());
}

QString file(const QString &name)
{
    const QString folder = path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString privateFolderIn(const QString &base)
{
    const QString usual = usualFolderIn(base);
    if (!usual.isEmpty())
        return usual;
    return uniqueFolderIn(base, QDir(base).filePath(QStringLiteral("Tavrel-%1").arg(::geteuid())));
}

QString usualFolderIn(const QString &base)
{
    const QString usual = QDir(base).filePath(QStringLiteral("Tavrel-%1").arg(::geteuid()));
    const QByteArray name = QFile::encodeName(usual);
    if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(name))
            return usual;
    }
    return {};
}

QString privateSubfolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QString sub = QDir(folder).filePath(name);
    const QByteArray encoded = QFile::encodeName(sub);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(encoded) ? sub : QString();
}

bool isPrivate(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok =
        ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}

QString dayPictureName(const QDate &day)
{
    return QStringLiteral("%1-%2.bmp").arg(day.month()).arg(day.day());
}

int removeOtherDayPictures(const QString &folder, const QString &keptName)
{
    if (folder.isEmpty())
        return 0;
    // Month 1-12 and day 1-31 without leading zeros, as dayPictureName writes them.
    static const QRegularExpression dayPicture(QStringLiteral("^(?:[1-9]|1[0-2])-(?:[1-9]|[12][0-9]|3[01])\\.bmp$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*-*.bmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != keptName && dayPicture.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int removeDayPictures(const QString &folder)
{
    return removeOtherDayPictures(folder, QString());
}

} // namespace TempFolder
