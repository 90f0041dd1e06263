#include "ui/common/DocumentOpening.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QString documentNotOpenedText(const QString &path)
{
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("无法打开文件：\r\n%1\r\n"
                          "桌面没有能打开这种文件的程序，或者文件不在那里；请用别的程序打开这个文件。")
        .arg(full);
}

bool openDocumentOrTell(Shell &shell, Dialogs *dialogs, QWidget *parent, const QString &path, Shell::Show show)
{
    if (shell.open(path, show))
        return true;
    if (dialogs)
        dialogs->message(parent, QStringLiteral("提示"), documentNotOpenedText(path), Dialogs::Icon::Warning);
    return false;
}
