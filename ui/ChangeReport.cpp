/*
 * Turns the outcome of a store change into what the user is told. changeRefusedNotice maps each
 * refusal to a title, a text with the command's name in it, and an icon. reportChange picks one of
 * three cases: a refusal before anything was written, a failed write that may still have stored
 * the change (the grid is read again first), and a failed write that left file and grid as they
 * were. It returns true only when the result is ok.
 */
#include "ui/ChangeReport.h"

#include "platform/Dialogs.h"
#include "ui/CommandContext.h"
#include "ui/NoticeBox.h"
#include "ui/QueryState.h"
#include "ui/WriteReport.h"

namespace {

const QString kNoteTitle = QStringLiteral("提示");
const QString kLineBreak = QStringLiteral("\r\n");
// Followed by the action and "。", this makes the closing line of two notices; with action "删除" it
// reads "…再选定记录删除。".
const QString kAskForAll = QStringLiteral("请选择“全部”后按[查询]，再选定记录");

} // namespace

Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action)
{
    using Refusal = ScheduleStore::Refusal;
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::PartialList:
        return Notice{kNoteTitle,
                      QStringLiteral("Tavrel窗口内已不是全部记录，未%1。").arg(action) + kLineBreak + kAskForAll +
                          action + QStringLiteral("。"),
                      Notice::Icon::Exclamation};
    case Refusal::NotReadWhole:
        return Notice{kNoteTitle,
                      QStringLiteral("Tavrel记录文件有损坏或无法完整读取；为保护原文件，在修复之前不会改写它，未%1。")
                          .arg(action),
                      Notice::Icon::Exclamation};
    case Refusal::ChangedOutside:
        return Notice{kNoteTitle,
                      QStringLiteral("Tavrel记录文件在查询之后已被改动；为免丢失这些改动，未%1。").arg(action) +
                          kLineBreak + kAskForAll + action + QStringLiteral("。"),
                      Notice::Icon::Exclamation};
    // The only refusal shown with the Information icon rather than Exclamation.
    case Refusal::BadRows:
        return Notice{kNoteTitle, QStringLiteral("所选择的记录已不在Tavrel窗口内，未%1；请重新选择。").arg(action),
                      Notice::Icon::Information};
    case Refusal::RowsChanged:
        return Notice{kNoteTitle,
                      QStringLiteral("Tavrel窗口内所选的行已不是刚才确认的记录（记录已重新读取、排列或选择），未%1。")
                              .arg(action) +
                          kLineBreak + QStringLiteral("请查看所选的记录后再%1。").arg(action),
                      Notice::Icon::Exclamation};
    case Refusal::RecordGone:
        return Notice{kNoteTitle, QStringLiteral("Tavrel记录文件中已没有这条Tavrel记录，未%1。").arg(action),
                      Notice::Icon::Exclamation};
    case Refusal::WriteFailed:
        break; // told by the write report, which names the file
    }
    // None and WriteFailed both end here with an empty Notice.
    return Notice{};
}

QString mayBeStoredConsequence(const QString &what)
{
    return QStringLiteral("%1可能已经保存。").arg(what) + kLineBreak +
           QStringLiteral("已重新读取全部Tavrel记录，请查看窗口内的记录。");
}

bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action)
{
    if (result.ok())
        return true;
    const QString dataPath = ctx.store.file().dataPath();
    // Every refusal other than WriteFailed goes to changeRefusedNotice, so its empty Notice for
    // WriteFailed is never shown from here.
    if (result.refusal != ScheduleStore::Refusal::WriteFailed) {
        showNotice(*ctx.services.dialogs, parent, changeRefusedNotice(result.refusal, action));
        return false;
    }
    if (result.write.mayBeStored()) {
        // The grid shows what the file holds before the user reads the box.
        ctx.query.reloadEveryRecord();
        // With action "删除" the consequence begins "删除的结果可能已经保存。", followed by the sentence about
        // the reread records.
        reportWriteFailure(*ctx.services.dialogs, parent, kDataFileRole, dataPath, result.write.file,
                           mayBeStoredConsequence(action + QStringLiteral("的结果")));
        return false;
    }
    // Nothing was stored in this case, so the grid is not read again.
    reportWriteFailure(*ctx.services.dialogs, parent, kDataFileRole, dataPath, result.write.file,
                       QStringLiteral("未%1；文件和窗口内容都保持原样。").arg(action) + kLineBreak +
                           QStringLiteral("请检查程序文件夹是否可写后再试。"));
    return false;
}
