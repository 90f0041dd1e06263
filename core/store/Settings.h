#pragma once

#include "core/datafile/FileWriteResult.h"

#include <QString>

#include <functional>

// The settings file the user may edit: "Tavrel.ini" in the program folder, an
// INI file in UTF-8. It is read each time a setting is asked for, so an edit
// counts from the next command on. The program writes one key itself, the
// height the user gave the reminder window, changing that line alone. A
// missing or unreadable file, a missing key or an empty value all mean the
// built-in default.
//
//   [Delete]
//   PasswordPrefix=wqmz
//   [Reminder]
//   Height=4000
//
// A value holding a comma must be quoted ("wq,mz"); unquoted, the INI reader
// splits it into parts, which are joined again with commas.
//
// The file is read as UTF-8. A value that is not valid UTF-8 (a file saved in
// GBK, say) or a file the INI reader cannot parse (a broken section line)
// would leave a prefix nobody can type: the default is used instead, and the
// problem is said once per run on stderr, naming the file.
class Settings {
public:
    // Where a problem with the file is told: one line, without its line end.
    using Warn = std::function<void(const QString &)>;

    explicit Settings(QString folder);
    Settings(QString folder, Warn warn);

    QString filePath() const;

    // What precedes the minute in the deletion password; "wqmz" by default.
    QString deletionPasswordPrefix() const;

    // The reminder window's height, frame included, in twips; 0 when none was kept.
    int reminderHeightTwips() const;
    // Keeps the height: the file is written through the checked writer with
    // the Height line of [Reminder] put in or replaced and every other byte as
    // it was. A file that is there but cannot be read is not written over.
    FileWriteResult keepReminderHeight(int twips) const;

private:
    // Tells problem through m_warn the first time this run.
    void warnOnce(const QString &problem) const;

    QString m_folder;
    Warn m_warn;
};

inline const QString kSettingsFileName = QStringLiteral("Tavrel.ini");
