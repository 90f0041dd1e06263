/*
 * Turns a store's change result into the box the user sees: a refusal, a write that may have
 * reached the file, or a write that left the file as it was. It returns true only when the result
 * is ok; every other path shows a box and returns false.
 */
#include "ui/commands/CommandChangeReport.h"

#include "platform/Dialogs.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/QueryState.h"
#include "ui/common/WriteReport.h"

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action)
{
    if (result.ok())
        return true;
    const QString dataPath = ctx.store.file().dataPath();
    // Any refusal other than a failed write gets the refusal notice for the action, with no file
    // report.
    if (result.refusal != ScheduleStore::Refusal::WriteFailed) {
        showNotice(*ctx.services.dialogs, parent, changeRefusedNotice(result.refusal, action));
        return false;
    }
    if (result.write.mayBeStored()) {
        // The grid shows what the file holds before the user reads the box.
        ctx.query.reloadEveryRecord();
        reportWriteFailure(*ctx.services.dialogs, parent, kDataFileRole, dataPath, result.write.file,
                           mayBeStoredConsequence(action + QStringLiteral("的结果")));
        return false;
    }
    // Here the file is unchanged, so the grid is not read again.
    reportWriteFailure(*ctx.services.dialogs, parent, kDataFileRole, dataPath, result.write.file,
                       QStringLiteral("未%1；文件和窗口内容都保持原样。").arg(action) + kLineBreak +
                           QStringLiteral("请检查程序文件夹是否可写后再试。"));
    return false;
}
