// Save chart (上传表格): the chart drawn in black onto the clipboard, then the
// picture or the last table export saved under a name the user chooses.
#include "ui/commands/ExportCommands.h"

#include "core/datafile/DurableFile.h"
#include "core/datafile/WholeFileRead.h"
#include "core/rules/ChartLimits.h"
#include "core/rules/OutputNames.h"
#include "output/BmpWriter.h"
#include "output/ChartPicture.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "ui/common/QueryState.h"
#include "ui/main/GridView.h"

#include <QDir>
#include <QFileInfo>

void ExportCommands::saveChart()
{
    // The row count decides the types offered and what the chosen type means; it
    // is taken now, as the grid may be reloaded while the dialog is open.
    const int rows = m_ctx.grid.gridModel()->rowCount();
    // The picture saved is the one drawn here, not whatever another program has
    // put on the clipboard by the time the dialog closes.
    QImage chart;
    if (chartAllowedForRows(rows)) {
        chart = drawChart(kChartTitleBlack);
        if (!chart.isNull())
            m_ctx.services.clipboard->setImage(chart);
    }

    const QString folder = chartFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        // The dialog still opens: another folder may be chosen there.
        tellFailure(QStringLiteral("文件夹“%1”无法建立。").arg(QDir::toNativeSeparators(folder)));
    }

    SaveRequest request;
    request.title = OutputNames::kSaveDialogTitle;
    request.folder = folder;
    request.fileName = OutputNames::saveDefaultFileName(m_ctx.query.referenceDate(), periodText());
    request.filters = OutputNames::qtNameFilters(OutputNames::saveFilterList(rows));
    const SaveChoice choice = m_ctx.services.dialogs->saveFile(m_ctx.window, request);
    if (choice.path.isEmpty())
        return;

    const OutputNames::SaveKind kind = OutputNames::saveKindFor(rows, choice.filterIndex);
    const QString target = OutputNames::withSaveExtension(choice.path, kind);
    // The dialog asked about the name it was given; the extension may name another file.
    if (target != choice.path && !mayReplace(target))
        return;
    if (kind == OutputNames::SaveKind::Image)
        saveImage(chart, target);
    else
        saveTable(target);
}

bool ExportCommands::mayReplace(const QString &target)
{
    if (!QFileInfo::exists(target))
        return true;
    return m_ctx.services.dialogs->message(
               m_ctx.window, QStringLiteral("提示"),
               QStringLiteral("“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(target)),
               Dialogs::Icon::Warning, Dialogs::Buttons::YesNo) == Dialogs::Answer::Ok;
}

void ExportCommands::saveImage(const QImage &chart, const QString &target)
{
    if (chart.isNull()) {
        tellFailure(QStringLiteral("图表无法画出，没有保存。"));
        return;
    }
    const FileWriteResult written =
        DurableFile::writeWhole(target, [&chart](QIODevice &device) { return writeImageBmp(chart, device); });
    if (!written.ok())
        tellWriteFailure(QStringLiteral("图表"), target, written);
}

void ExportCommands::saveTable(const QString &target)
{
    // The table is the last export as it was written, not the grid as it is now.
    const QString source = tableExportFile();
    if (!QFileInfo(source).isFile()) {
        tellFailure(
            QStringLiteral("还没有可保存的表格：请先按[表格打印]生成“%1”。").arg(QDir::toNativeSeparators(source)));
        return;
    }
    const WholeFileRead exported = readWholeFile(source);
    if (!exported.readWhole) {
        tellFailure(QStringLiteral("表格“%1”无法读取。\r\n%2").arg(QDir::toNativeSeparators(source), exported.error));
        return;
    }
    const FileWriteResult written = DurableFile::writeWhole(target, exported.bytes);
    if (!written.ok())
        tellWriteFailure(QStringLiteral("表格"), target, written);
}
