/*
 * Builds, writes and removes a freedesktop autostart entry for the program. The constructor fixes
 * the folder, the executable and the extra arguments. filePath joins the folder with the fixed
 * entry name, and isEnabled only checks that this path exists. entryText quotes each Exec argument
 * through quoteExecArgument, then escapes backslashes once more for the value. enable writes that
 * text whole through DurableFile and disable deletes it; both return an empty text on success and
 * a Chinese message otherwise.
 */
#include "platform/Autostart.h"

#include "core/datafile/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace {

const QString kFileName = QStringLiteral("Tavrel.desktop");

} // namespace

Autostart::Autostart(QString folder, QString program, QStringList arguments)
    : m_folder(std::move(folder)), m_program(std::move(program)), m_arguments(std::move(arguments))
{
}

QString Autostart::userFolder()
{
    // The result is the user's configuration location with "autostart" appended, so the caller
    // passes it to the constructor as the folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString Autostart::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

bool Autostart::isEnabled() const
{
    return QFileInfo::exists(filePath());
}

QString Autostart::quoteExecArgument(const QString &argument)
{
    // A percent sign is a field code unless doubled, in quotes or not.
    QString text = argument;
    // Doubling comes before the quoting test. For example, "50%" becomes "50%%", has no reserved
    // character and is returned without quotes.
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as "" so it stays a separate argument. "my file" is quoted
    // because of its space.
    const bool needsQuotes =
        text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted;
    for (const QChar c : std::as_const(text)) {
        // Inside the quotes, only these four characters take a backslash. For example, a\b becomes
        // "a\\b", and the escaping in entryText later turns that into "a\\\\b" on the Exec line.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray Autostart::entryText() const
{
    // "--autostart" always follows the executable and comes before the extra arguments.
    QStringList exec{quoteExecArgument(m_program), QStringLiteral("--autostart")};
    for (const QString &argument : m_arguments)
        exec.append(quoteExecArgument(argument));
    // The Exec line is itself a string value: its backslashes are escaped once more.
    const QString execLine = exec.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tavrel\n"
                                        "Name[zh_CN]=Tavrel 工作提示助手\n"
                                        "Comment=Start Tavrel in the system tray\n"
                                        "Comment[zh_CN]=登录时在系统托盘中启动 Tavrel\n"
                                        "Exec=%1\n"
                                        "Icon=tavrel\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execLine);
    return text.toUtf8();
}

QString Autostart::enable()
{
    const QString target = filePath();
    const QString problem =
        QStringLiteral("无法写入开机自动运行文件“%1”，开机自动运行未设定。").arg(QDir::toNativeSeparators(target));
    // mkpath also succeeds when the folder already exists, so enabling twice only rewrites the
    // entry.
    if (!QDir().mkpath(m_folder))
        return problem;
    // writeWhole replaces any old entry whole. Its detail text is added to the message so the user
    // sees why writing failed.
    if (const FileWriteResult written = DurableFile::writeWhole(target, entryText()); !written.ok())
        return QStringLiteral("无法写入开机自动运行文件“%1”（%2），开机自动运行未设定。")
            .arg(QDir::toNativeSeparators(target), written.detail());
    return {};
}

QString Autostart::disable()
{
    const QString target = filePath();
    // QFileInfo::exists follows links, so a dangling link reports false. isSymLink catches that
    // case so the broken link is still removed.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return {};
    // When the file cannot be removed, the message says autostart is still in effect, because the
    // entry stays.
    if (!QFile::remove(target))
        return QStringLiteral("无法删除开机自动运行文件“%1”，开机自动运行仍然有效。")
            .arg(QDir::toNativeSeparators(target));
    return {};
}
