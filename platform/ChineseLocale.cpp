/*
 * Forces Chinese (China) as the default locale and loads Qt's own Chinese translation into the
 * application, reporting in Chinese when that file is missing.
 */
#include "platform/ChineseLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ChineseLocale {

QLocale locale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

QString translationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString install(QCoreApplication &app, const QString &folder)
{
    // The default locale is set before loading, so dates and weekday names stay Chinese even when
    // the translation fails.
    QLocale::setDefault(locale());
    // The translator's parent is the application, which then owns it once it is installed.
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // On failure the translator is deleted and nothing is installed. The message names the
        // expected qtbase_zh_CN.qm in that folder.
        delete translator;
        return QStringLiteral("找不到 Qt 的中文翻译文件“%1”（软件包 qt6-translations-l10n），"
                              "对话框里 Qt 自带的文字将是英文。")
            .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("qtbase_zh_CN.qm"))));
    }
    app.installTranslator(translator);
    return {};
}

} // namespace ChineseLocale
