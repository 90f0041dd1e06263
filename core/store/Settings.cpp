#include "core/store/Settings.h"

#include "core/datafile/WholeFileRead.h"
#include "core/rules/DeleteRules.h"

#include <QDir>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <mutex>

namespace {

const QString kPasswordPrefixKey = QStringLiteral("Delete/PasswordPrefix");
// The settings are a few short lines.
constexpr qint64 kLargestSettingsFile = 64 * 1024;

// The text of a value, also when the INI reader split it at commas.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

// True when every line of the INI text is one Qt's INI reader accepts: empty,
// a comment (";" first), a section ("[" with its "]" on the line) or a key with
// "=". Qt's reader says FormatError for the others, but only when it happens to
// parse the part holding them (sections are parsed when first asked for) and
// only for the first QSettings of an unchanged file; checked here on the bytes,
// the answer is the same at every read. As in Qt's reader, a backslash takes
// the next character (also a line end) and a quoted text may span lines.
bool iniParses(const QByteArray &bytes)
{
    const auto lineIsValid = [](const QByteArray &line) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith(';'))
            return true;
        if (text.startsWith('['))
            return text.contains(']');
        return text.contains('=');
    };
    QByteArray line;
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\\' && i + 1 < bytes.size()) {
            line += c;
            line += bytes.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if ((c == '\n' || c == '\r') && !quoted) {
            if (!lineIsValid(line))
                return false;
            line.clear();
            continue;
        }
        line += c;
    }
    return lineIsValid(line);
}

void toStandardError(const QString &line)
{
    std::fputs((QStringLiteral("Tavrel: ") + line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

Settings::Settings(QString folder) : Settings(std::move(folder), toStandardError)
{
}

Settings::Settings(QString folder, Warn warn) : m_folder(std::move(folder)), m_warn(std::move(warn))
{
}

void Settings::warnOnce(const QString &problem) const
{
    static std::mutex lock;
    static QSet<QString> told;
    {
        const std::lock_guard guard(lock);
        if (told.contains(problem))
            return;
        told.insert(problem);
    }
    if (m_warn)
        m_warn(problem);
}

QString Settings::filePath() const
{
    return QDir(m_folder).filePath(kSettingsFileName);
}

QString Settings::deletionPasswordPrefix() const
{
    const QString shownPath = QDir::toNativeSeparators(filePath());
    // Read here first, without blocking and within a limit: the INI reader
    // below only ever sees a small regular file.
    const WholeFileRead file = readWholeFile(filePath(), kLargestSettingsFile);
    if (!file.regular || file.tooLarge) {
        warnOnce(QStringLiteral("设置文件“%1”无法读取（%2），删除密码使用默认前缀“%3”。")
                     .arg(shownPath, file.error, DeletionPassword::kDefaultPrefix));
        return DeletionPassword::kDefaultPrefix;
    }
    if (!file.readWhole)
        return DeletionPassword::kDefaultPrefix;
    if (!iniParses(file.bytes)) {
        warnOnce(QStringLiteral("设置文件“%1”格式有误，无法读取，删除密码使用默认前缀“%2”。")
                     .arg(shownPath, DeletionPassword::kDefaultPrefix));
        return DeletionPassword::kDefaultPrefix;
    }
    const QSettings ini(filePath(), QSettings::IniFormat);
    if (ini.status() == QSettings::AccessError)
        return DeletionPassword::kDefaultPrefix;
    const QString prefix = textOf(ini.value(kPasswordPrefixKey));
    // The INI reader decodes UTF-8 and puts U+FFFD where the bytes are not.
    if (prefix.contains(QChar::ReplacementCharacter)) {
        warnOnce(QStringLiteral("设置文件“%1”中的 %2 不是有效的 UTF-8 文字（文件须以 UTF-8 保存），"
                                "删除密码使用默认前缀“%3”。")
                     .arg(shownPath, kPasswordPrefixKey, DeletionPassword::kDefaultPrefix));
        return DeletionPassword::kDefaultPrefix;
    }
    return prefix.isEmpty() ? DeletionPassword::kDefaultPrefix : prefix;
}
