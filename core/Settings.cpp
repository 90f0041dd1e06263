/*
 * Reads the deletion password prefix from the INI settings file in the given folder. It opens the
 * file afresh on each call, so an edit counts from the next call on, and it falls back to the
 * built-in default whenever the file or the value is unusable.
 */
#include "core/Settings.h"

#include "core/DeleteRules.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

namespace {

const QString kPasswordPrefixKey = QStringLiteral("Delete/PasswordPrefix");

// The text of a value, also when the INI reader split it at commas.
QString textOf(const QVariant &value)
{
    // Only a string list is joined; any other type goes through toString unchanged.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

Settings::Settings(QString folder) : m_folder(std::move(folder))
{
}

QString Settings::filePath() const
{
    return QDir(m_folder).filePath(kSettingsFileName);
}

QString Settings::deletionPasswordPrefix() const
{
    const QSettings ini(filePath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return DeletionPassword::kDefaultPrefix;
    const QString prefix = textOf(ini.value(kPasswordPrefixKey));
    return prefix.isEmpty() ? DeletionPassword::kDefaultPrefix : prefix;
}
