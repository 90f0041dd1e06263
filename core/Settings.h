#pragma once

#include <QString>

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
class Settings {
public:
    explicit Settings(QString folder);

    QString filePath() const;

    // What precedes the minute in the deletion password; "wqmz" by default.
    QString deletionPasswordPrefix() const;

private:
    QString m_folder;
};

inline const QString kSettingsFileName = QStringLiteral("Tavrel.ini");
