/*
 * Asks the Shell to open a path and tells the user through Dialogs when that fails. The failure
 * may come back from shell.open at once or later through the answer callback.
 */
#include "ui/common/DocumentOpening.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

QString documentNotOpenedText(const QString &path)
{
    // An absolute path with native separators, so the user can find the file by hand.
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("无法打开文件：\r\n%1\r\n"
                          "桌面没有能打开这种文件的程序，或者文件不在那里；请用别的程序打开这个文件。")
        .arg(full);
}

namespace {

void tellNotOpened(Dialogs *dialogs, QWidget *parent, const QString &path)
{
    // Without dialogs the failure is silent.
    if (dialogs)
        dialogs->message(parent, QStringLiteral("提示"), documentNotOpenedText(path), Dialogs::Icon::Warning);
}

} // namespace

bool openDocumentOrTell(Shell &shell, Dialogs *dialogs, QWidget *parent, const QString &path, Shell::Show show)
{
    // The opener's late answer may come after the window asking has gone: the box then has no parent.
    const QPointer<QWidget> asking(parent);
    const auto answered = [dialogs, asking, path](bool opened) {
        if (!opened)
            tellNotOpened(dialogs, asking.data(), path);
    };
    // True means the opening went on. A later false answer still brings the box through answered.
    if (shell.open(path, show, answered))
        return true;
    tellNotOpened(dialogs, parent, path);
    return false;
}
