#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The program speaks Chinese (China) whatever the session's locale says: its own
// texts are Chinese, and so are Qt's (standard buttons, the file dialog, the edit
// boxes' menus), dates and weekday names.
namespace ChineseLocale {

// Chinese (China): the locale every date and weekday name is written in.
QLocale locale();

// Qt's folder of translations (Debian's qt6-translations-l10n installs into it).
QString translationsFolder();

// Makes locale() the default locale (the date pickers and their calendars follow
// it) and installs Qt's own Chinese translation, qtbase_zh_CN.qm from the folder,
// into the application. Returns what went wrong in Chinese, naming the file, when
// the translation cannot be loaded; empty when it is in place.
QString install(QCoreApplication &app, const QString &folder = translationsFolder());

} // namespace ChineseLocale
