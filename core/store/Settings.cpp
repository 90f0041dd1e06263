#include "core/store/Settings.h"

#include "core/datafile/DurableFile.h"
#include "core/datafile/WholeFileRead.h"
#include "core/rules/DeleteRules.h"

#include <QDir>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

const QString kPasswordPrefixKey = QStringLiteral("Delete/PasswordPrefix");
const QByteArray kReminderSection = QByteArrayLiteral("[Reminder]");
const QByteArray kHeightName = QByteArrayLiteral("Height");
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

// The INI text with "Height=<twips>" in its [Reminder] section: the key's line
// replaced, or added after the section's last setting, or the section added at
// the end. Every other line stays byte for byte, comments and unknown keys too.
QByteArray withReminderHeight(const QByteArray &bytes, int twips)
{
    const QByteArray lineEnd = bytes.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QByteArray setting = kHeightName + '=' + QByteArray::number(twips);
    QList<QByteArray> lines = bytes.split('\n');
    // The text after the last line end is the last element; without one it is a line of its own.
    const bool endsWithLineEnd = bytes.isEmpty() || bytes.endsWith('\n');
    if (endsWithLineEnd)
        lines.removeLast();
    const auto isSection = [](const QByteArray &line) { return line.trimmed().startsWith('['); };
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size() && section < 0; ++i) {
        if (lines[i].trimmed() == kReminderSection)
            section = i;
    }
    if (section >= 0) {
        qsizetype lastSetting = section;
        for (qsizetype i = section + 1; i < lines.size() && !isSection(lines[i]); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(';'))
                continue;
            if (line.left(line.indexOf('=')).trimmed() == kHeightName) {
                const bool cr = lines[i].endsWith('\r');
                lines[i] = setting + (cr ? "\r" : "");
                return lines.join('\n') + (endsWithLineEnd ? "\n" : "");
            }
            lastSetting = i;
        }
        const bool cr = lineEnd.size() == 2;
        lines.insert(lastSetting + 1, setting + (cr ? "\r" : ""));
        return lines.join('\n') + (endsWithLineEnd ? "\n" : "");
    }
    QByteArray text = bytes;
    if (!endsWithLineEnd)
        text += lineEnd;
    return text + kReminderSection + lineEnd + setting + lineEnd;
}

// The height in the [Reminder] section of the bytes already read, 0 when none.
// Read from the bytes rather than through QSettings: Qt's INI reader keeps what
// it read of a path and takes a rewrite of the same size within the same
// millisecond for the file it already knows.
int reminderHeightIn(const QByteArray &bytes)
{
    bool inSection = false;
    for (const QByteArray &each : bytes.split('\n')) {
        const QByteArray line = each.trimmed();
        if (line.startsWith('[')) {
            inSection = line == kReminderSection;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals <= 0 || line.left(equals).trimmed() != kHeightName)
            continue;
        bool number = false;
        const int twips = line.mid(equals + 1).trimmed().toInt(&number);
        return number && twips > 0 ? twips : 0;
    }
    return 0;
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

int Settings::reminderHeightTwips() const
{
    const WholeFileRead file = readWholeFile(filePath(), kLargestSettingsFile);
    if (!file.regular || !file.readWhole || !iniParses(file.bytes))
        return 0;
    return reminderHeightIn(file.bytes);
}

FileWriteResult Settings::keepReminderHeight(int twips) const
{
    const WholeFileRead file = readWholeFile(filePath(), kLargestSettingsFile);
    // Writing over what could not be read would lose the user's other settings.
    if (file.exists && (!file.regular || file.tooLarge || !file.readWhole)) {
        FileWriteResult refused;
        refused.step = QStringLiteral("读取原文件");
        refused.reason = !file.error.isEmpty() ? file.error
                         : file.tooLarge       ? QStringLiteral("文件过大，不像是设置文件")
                                               : QStringLiteral("不是可读的普通文件");
        return refused;
    }
    // A settings file that is a link to the user's own copy stays one: the copy is written.
    const QString target = DurableFile::finalTarget(filePath());
    if (target.isEmpty())
        return DurableFile::failure("follow links", errno);
    return DurableFile::writeWhole(target, withReminderHeight(file.exists ? file.bytes : QByteArray(), twips));
}
