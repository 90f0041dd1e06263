#include "ui/ChangeReport.h"

#include "core/Clock.h"
#include "core/PeriodSelection.h"
#include "ui/CommandContext.h"
#include "ui/GridView.h"
#include "ui/NoticeBox.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

const QString kNoteTitle = QStringLiteral("提示");
const QString kErrorTitle = QStringLiteral("错误");
const QString kLineBreak = QStringLiteral("\r\n");
const QString kAskForAll = QStringLiteral("请选择“全部”后按[查询]，再选定记录");

QString detailOr(const QString &detail, const QString &dataPath)
{
    return detail.isEmpty() ? dataPath : detail;
}

} // namespace

Notice changeRefusedNotice(ScheduleStore::Refusal refusal, const QString &action, const QString &detail,
                           const QString &dataPath)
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
    case Refusal::BadRows:
        return Notice{kNoteTitle, QStringLiteral("所选择的记录已不在Tavrel窗口内，未%1；请重新选择。").arg(action),
                      Notice::Icon::Information};
    case Refusal::WriteFailed:
        return Notice{kErrorTitle,
                      QStringLiteral("Tavrel记录文件未能改写（%1），未%2；文件和窗口内容都保持原样。")
                              .arg(detailOr(detail, dataPath), action) +
                          kLineBreak + QStringLiteral("请检查程序文件夹是否可写后再试。"),
                      Notice::Icon::Critical};
    }
    return Notice{};
}

Notice mayBeStoredNotice(const QString &what, const QString &detail, const QString &dataPath)
{
    return Notice{
        kNoteTitle,
        QStringLiteral("写入Tavrel记录文件时出错（%1），%2可能已经保存。").arg(detailOr(detail, dataPath), what) +
            kLineBreak + QStringLiteral("已重新读取全部Tavrel记录，请查看窗口内的记录。"),
        Notice::Icon::Exclamation};
}

void reloadEveryRecord(const CommandContext &ctx)
{
    ctx.Combo1->setCurrentText(QStringLiteral("全部"));
    ctx.store.query(QueryPeriod::All, ctx.DTPicker1->date(), ctx.services.clock->today().year());
    const int last = ctx.store.recordGrid().rowCount() - 1;
    ctx.grid.selectRows(last, last);
}

bool reportChange(const CommandContext &ctx, QWidget *parent, const ScheduleStore::ChangeResult &result,
                  const QString &action)
{
    if (result.ok())
        return true;
    const QString dataPath = ctx.store.file().dataPath();
    if (result.refusal == ScheduleStore::Refusal::WriteFailed && result.write.mayBeStored()) {
        // The grid shows what the file holds before the user reads the box.
        reloadEveryRecord(ctx);
        showNotice(*ctx.services.dialogs, parent,
                   mayBeStoredNotice(action + QStringLiteral("的结果"), result.write.detail, dataPath));
        return false;
    }
    showNotice(*ctx.services.dialogs, parent,
               changeRefusedNotice(result.refusal, action, result.write.detail, dataPath));
    return false;
}
