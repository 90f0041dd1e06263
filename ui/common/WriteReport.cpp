/*
 * Builds the notice for a failed file write and shows it: writeFailureNotice picks one of two
 * notices by result.mayBeStored, and reportWriteFailure hands that notice to showNotice.
 */
#include "ui/common/WriteReport.h"

#include "ui/common/NoticeBox.h"

#include <QDir>

Notice writeFailureNotice(const QString &what, const QString &path, const FileWriteResult &result,
                          const QString &consequence)
{
    const QString file = QDir::toNativeSeparators(path);
    // The CR LF puts the consequence on its own line; an empty consequence adds nothing.
    const QString tail = consequence.isEmpty() ? QString() : QStringLiteral("\r\n") + consequence;
    // A maybe-stored write gets a "提示" title and the exclamation icon, and any other failure gets
    // "错误" with the critical icon.
    if (result.mayBeStored)
        return Notice{
            QStringLiteral("提示"),
            QStringLiteral("%1“%2”写入时出错（%3），写入的内容可能已经保存。").arg(what, file, result.detail()) + tail,
            Notice::Icon::Exclamation};
    return Notice{QStringLiteral("错误"),
                  QStringLiteral("%1“%2”未能写入（%3）。").arg(what, file, result.detail()) + tail,
                  Notice::Icon::Critical};
}

void reportWriteFailure(Dialogs &dialogs, QWidget *parent, const QString &what, const QString &path,
                        const FileWriteResult &result, const QString &consequence)
{
    showNotice(dialogs, parent, writeFailureNotice(what, path, result, consequence));
}
