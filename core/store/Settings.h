#pragma once

#include <QString>

#include <functional>

// The settings file the user may edit: "Tavrel.ini" in the program folder, an
// INI file in UTF-8. It is only read, each time a setting is asked for, so an
// edit counts from the next command on; the program never creates or writes
// it. A missing or unreadable file, a missing key or an empty value all mean
// the built-in default.
//
//   [Delete]
//   PasswordPrefix=wqmz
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

private:
    // Tells problem through m_warn the first time this run.
    void warnOnce(const QString &problem) const;

    QString m_folder;
    Warn m_warn;
};

inline const QString kSettingsFileName = QStringLiteral("Tavrel.ini");
