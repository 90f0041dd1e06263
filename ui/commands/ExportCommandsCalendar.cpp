// 导出日历: every stored item not marked done as an iCalendar file for the
// user's calendar program, under a name chosen in the save dialog.
#include "ui/commands/ExportCommands.h"

#include "calendar/CalendarExport.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

void ExportCommands::exportCalendar()
{
    SaveRequest request;
    request.title = QStringLiteral("导出日历");
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.fileName = QStringLiteral("Tavrel.%1").arg(kCalendarSuffix);
    request.filters = {kCalendarFilter};
    const SaveChoice choice = m_ctx.services.dialogs->saveFile(m_ctx.window, request);
    if (choice.path.isEmpty())
        return;
    QString target = choice.path;
    if (QFileInfo(target).suffix().compare(kCalendarSuffix, Qt::CaseInsensitive) != 0)
        target += QLatin1Char('.') + kCalendarSuffix;
    if (target != choice.path && !mayReplace(target))
        return;

    // The file's items, whatever the grid shows now. A calendar of part of
    // them would stand for all: the calendar file stays as it was.
    const ReadResult read = m_ctx.store.file().readAll();
    if (!read.readWhole) {
        tellFailure(QStringLiteral("Tavrel记录文件无法完整读取，日历文件“%1”没有写入，原有的保持不变。")
                        .arg(QDir::toNativeSeparators(target)));
        return;
    }
    const CalendarExportResult exported = exportCalendarFile(read.records, target, m_ctx.services.clock->now());
    if (!exported.ok()) {
        tellWriteFailure(QStringLiteral("日历文件"), target, exported.write);
        return;
    }
    QString text = QStringLiteral("已把 %1 条Tavrel记录导出到日历文件“%2”。")
                       .arg(exported.counts.exported)
                       .arg(QDir::toNativeSeparators(target));
    if (exported.counts.markedDone > 0)
        text += QStringLiteral("\r\n%1 条已标记“工作完成”的记录没有导出。").arg(exported.counts.markedDone);
    if (exported.counts.neverOnADay > 0)
        text += QStringLiteral("\r\n%1 条记录的日期是程序从不提示的日期（如 02-30）或 3000 年以后的一天，没有导出。")
                    .arg(exported.counts.neverOnADay);
    m_ctx.services.dialogs->message(m_ctx.window, QStringLiteral("提示"), text, Dialogs::Icon::Information);
}
