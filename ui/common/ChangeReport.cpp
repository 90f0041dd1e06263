/*
 * Words the notices for a change of stored records that was refused, putting the command's name
 * into each. Also words the sentence that follows a write whose result is uncertain.
 */
#include "ui/common/ChangeReport.h"

namespace {

const QString kNoteTitle = QStringLiteral("提示");
const QString kLineBreak = QStringLiteral("\r\n");
const QString kAskForAll = QStringLiteral("请选择“全部”后按[查询]，再选定记录");

} // namespace

Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action)
{
    using Refusal = ScheduleStore::Refusal;
    // None and WriteFailed fall through to an empty Notice.
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::PartialList:
        // PartialList and ChangedOutside add a second line asking for 全部 and a new query, then the
        // action again. With "标记", that line ends "…再选定记录标记。".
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
    case Refusal::BadRows:
        // The only refusal told with the Information icon; the others use Exclamation.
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
    return Notice{};
}

QString mayBeStoredConsequence(const QString &what)
{
    // With "导入的记录" this reads "导入的记录可能已经保存。" followed by the line about rereading.
    return QStringLiteral("%1可能已经保存。").arg(what) + kLineBreak +
           QStringLiteral("已重新读取全部Tavrel记录，请查看窗口内的记录。");
}
