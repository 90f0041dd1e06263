#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The data folder is made for its user alone (0700, whatever the umask):
// another user could read every item, or hold the data file's lock. The
// folders above it are made as usual; a folder that is there stays as it is.
bool makePrivateFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    const QString parent = QFileInfo(path).absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0)
        return errno == EEXIST && QFileInfo(path).isDir();
    return ::chmod(name.constData(), 0700) == 0;
}

} // namespace

namespace DataFolder {

QString choose(const QString &executableFolder, const QString &dataDirOption, const QString &userDataRoot)
{
    if (!dataDirOption.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(dataDirOption));
    const QString executable = QDir::cleanPath(executableFolder);
    if (QFileInfo(QDir(executable).filePath(QLatin1String(kPortableMarker))).isFile() && isWritableFolder(executable))
        return executable;
    return QDir::cleanPath(QDir(userDataRoot).absoluteFilePath(QStringLiteral("Tavrel")));
}

QString chooseForThisProgram(const QString &dataDirOption)
{
    return choose(QCoreApplication::applicationDirPath(), dataDirOption,
                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString prepare(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("数据文件夹“%1”不是文件夹，Tavrel 无法在其中保存记录。")
            .arg(QDir::toNativeSeparators(folder));
    if (!info.exists() && !makePrivateFolder(folder))
        return QStringLiteral("无法创建数据文件夹“%1”，Tavrel 无法保存记录。").arg(QDir::toNativeSeparators(folder));
    if (!isWritableFolder(folder))
        return QStringLiteral("数据文件夹“%1”不能写入，Tavrel 无法保存记录。").arg(QDir::toNativeSeparators(folder));
    return {};
}

bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tavrel-write-test-XXXXXX")));
    return probe.open(); // removed again when probe goes
}

} // namespace DataFolder
