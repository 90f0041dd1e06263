/*
 * Imports a holiday arrangement file chosen by the user. HolidayCalendarFile::importFile reads it
 * and keeps a copy in the data folder. A refusal is shown as a warning and nothing changes. A
 * failed write is reported, and if the new years may have been stored anyway the calendar is
 * reloaded first. On success holidaysChanged is emitted and the imported years are listed.
 */
#include "ui/commands/HolidayCommands.h"

#include "calendar/HolidayCalendarFile.h"
#include "core/store/HolidayYears.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/WriteReport.h"
#include "ui/main/RecordMenu.h"

#include <QAction>
#include <QStandardPaths>
#include <QStringList>

namespace {
// The name for the kept file that write failure reports show to the user.
const QString kKeptFileRole = QStringLiteral("放假安排文件");
}

HolidayCommands::HolidayCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("HolidayCommands"));
    connect(ctx.menu.action(RecordMenu::Item::ImportHolidays), &QAction::triggered, this,
            &HolidayCommands::importHolidays);
}

void HolidayCommands::importHolidays()
{
    Dialogs &dialogs = *m_ctx.services.dialogs;
    OpenRequest request;
    request.title = QStringLiteral("导入放假安排");
    // The open dialog starts in the user's download folder.
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.filters = {QStringLiteral("放假安排 (*.json *.ics)"), QStringLiteral("所有文件 (*)")};
    const QString path = dialogs.openFile(m_ctx.window, request);
    if (path.isEmpty())
        return;
    // The kept copy goes into the same folder as the data file.
    const QString dataFolder = m_ctx.store.file().folder();
    const HolidayYears::ImportResult imported = HolidayCalendarFile::importFile(path, dataFolder);
    // A non-empty refusal means the file was not accepted and nothing was written.
    if (!imported.refusal.isEmpty()) {
        dialogs.message(m_ctx.window, QStringLiteral("提示"),
                        QStringLiteral("放假安排没有导入：%1").arg(imported.refusal), Dialogs::Icon::Warning);
        return;
    }
    if (!imported.write.ok()) {
        // holidaysChanged is emitted only after the calendar has been read back from the kept
        // file.
        if (imported.write.mayBeStored) {
            // The kept file may hold the new years: the calendar is read from it again.
            HolidayYears::loadCurrent(dataFolder);
            emit holidaysChanged();
        }
        reportWriteFailure(dialogs, m_ctx.window, kKeptFileRole, imported.keptPath, imported.write,
                           imported.write.mayBeStored ? QStringLiteral("放假安排可能已经保存，已重新读取。")
                                                      : QStringLiteral("放假安排没有导入，原来的文件保持原样。"));
        return;
    }
    emit holidaysChanged();
    // The years are joined with "、"; for example, 2024 and 2025 are shown as "2024、2025".
    QStringList years;
    for (const int year : imported.years)
        years.append(QString::number(year));
    dialogs.message(m_ctx.window, QStringLiteral("提示"),
                    QStringLiteral("已导入 %1 年的放假安排。").arg(years.join(QStringLiteral("、"))),
                    Dialogs::Icon::Information);
}
