// The table export with its deferred opening, the colour chart and the copies.
#include "ui/commands/ExportCommands.h"

#include "core/datafile/DurableFile.h"
#include "core/rules/ChartLimits.h"
#include "core/rules/OutputNames.h"
#include "core/store/TableExport.h"
#include "output/BmpWriter.h"
#include "output/ChartPicture.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "ui/common/ProgramLook.h"
#include "ui/common/QueryState.h"
#include "ui/common/WriteReport.h"
#include "ui/main/GridView.h"
#include "ui/main/RecordMenu.h"

#include "ui/common/DocumentOpening.h"
#include <QAction>
#include <QDir>
#include <QItemSelectionModel>

#include <QTimer>

// Sets up the table's deferred opening and connects the five grid menu items this file serves.
// exportTable, showColourChart and tickTableOpening are not connected here, so whoever owns the
// query frame must call them.
ExportCommands::ExportCommands(const CommandContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("ExportCommands"));
    // The table opens at the second half-second tick after it is written.
    m_tableOpening = new DeferredOpening(
        m_ctx.openingDelay, 2,
        [this] {
            // The path is looked up when the count completes, not when it starts. The file opened
            // is therefore whatever "~temp.csv" holds at that moment.
            openDocumentOrTell(*m_ctx.services.shell, m_ctx.services.dialogs, m_ctx.window, tableExportFile(),
                               Shell::Show::Maximised);
        },
        this);
    m_tableOpening->timer()->setObjectName(QStringLiteral("Timer3"));
    connect(m_ctx.menu.action(RecordMenu::Item::CopyChart), &QAction::triggered, this, &ExportCommands::copyChart);
    connect(m_ctx.menu.action(RecordMenu::Item::SaveChart), &QAction::triggered, this, &ExportCommands::saveChart);
    connect(m_ctx.menu.action(RecordMenu::Item::CopyWorkText), &QAction::triggered, this,
            &ExportCommands::copyWorkText);
    connect(m_ctx.menu.action(RecordMenu::Item::CopyDate), &QAction::triggered, this, &ExportCommands::copyDate);
    connect(m_ctx.menu.action(RecordMenu::Item::ExportCalendar), &QAction::triggered, this,
            &ExportCommands::exportCalendar);
}

QString ExportCommands::tableExportFile() const
{
    // QDir::filePath joins the folder and the fixed name. Every export overwrites the same file in
    // the program folder.
    return QDir(m_ctx.services.programFolder).filePath(kTableExportFileName);
}

QString ExportCommands::chartPictureFile() const
{
    // An empty path is the signal showColourChart turns into its "no temporary folder" message; no
    // file is attempted.
    if (m_ctx.services.tempFolder.isEmpty())
        return {};
    // The name depends on the query's reference date and period. Charts of different queries
    // therefore land in different files, while repeating a query reuses its file.
    return QDir(m_ctx.services.tempFolder)
        .filePath(OutputNames::chartPictureFileName(m_ctx.query.referenceDate(), periodText()));
}

QString ExportCommands::chartFolder() const
{
    return QDir(m_ctx.services.programFolder).filePath(OutputNames::kChartFolderName);
}

QString ExportCommands::periodText() const
{
    return m_ctx.query.periodText();
}

void ExportCommands::exportTable()
{
    // The grid model is dereferenced without a check, so it must exist before a table can be
    // exported.
    const GridModel &grid = *m_ctx.grid.gridModel();
    const QString path = tableExportFile();
    // The whole table is built in memory first and then handed to writeWhole, which writes it as
    // one file.
    const FileWriteResult written = DurableFile::writeWhole(
        path, tableExportBytes(grid, periodText(), m_ctx.query.referenceDate(), m_ctx.services.locale));
    if (!written.ok()) {
        // An opening still pending would show the earlier table as if it were this one.
        m_tableOpening->cancel();
        // The consequence text tells the user the table will not open, matching the cancelled
        // opening above.
        tellWriteFailure(QStringLiteral("表格文件"), path, written, QStringLiteral("表格没有打开。"));
        return;
    }
    // A second export while the first is pending keeps the count going: the
    // table opens once, with this content.
    m_tableOpening->start();
}

void ExportCommands::tickTableOpening()
{
    m_tableOpening->tick();
}

QImage ExportCommands::drawChart(const QColor &titleColour) const
{
    const GridModel &grid = *m_ctx.grid.gridModel();
    // The grid as it draws itself, its selection included.
    GridPictureStyle style(programGridLook(m_ctx.window->palette()), m_ctx.grid.measures());
    // Only the first range of the selection is used. A selection of several separate blocks is
    // drawn with just its first block marked.
    if (const QItemSelectionModel *selection = m_ctx.grid.selectionModel();
        selection && !selection->selection().isEmpty()) {
        const QItemSelectionRange &range = selection->selection().constFirst();
        // GridCellRange takes top, left, bottom and right in that order, copied directly from the
        // Qt range.
        style.selection = GridCellRange{range.top(), range.left(), range.bottom(), range.right()};
    }
    return drawChartPicture(grid, style, m_ctx.query.referenceDate(), periodText(), titleColour);
}

void ExportCommands::showColourChart()
{
    // The row limit is checked before the path and the drawing. A grid that is too long gets the
    // limit notice rather than an error box.
    if (!chartAllowedForRows(m_ctx.grid.gridModel()->rowCount())) {
        tellLimit(ChartLimitMessages::colourChart);
        return;
    }
    const QString path = chartPictureFile();
    if (path.isEmpty()) {
        tellFailure(QStringLiteral("找不到存放临时文件的文件夹，彩色图表无法保存。"));
        return;
    }
    const QImage chart = drawChart(kChartTitleRed);
    if (chart.isNull()) {
        tellFailure(QStringLiteral("彩色图表无法画出。"));
        return;
    }
    // The lambda writes the BMP straight into the device that writeWhole provides. chart is
    // captured by reference and stays alive until writeWhole returns.
    const FileWriteResult written =
        DurableFile::writeWhole(path, [&chart](QIODevice &device) { return writeImageBmp(chart, device); });
    if (!written.ok()) {
        tellWriteFailure(QStringLiteral("彩色图表"), path, written);
        return;
    }
    // Unlike the table, the chart opens at once, because its file is freshly written under its own
    // name.
    openDocumentOrTell(*m_ctx.services.shell, m_ctx.services.dialogs, m_ctx.window, path, Shell::Show::Maximised);
}

void ExportCommands::copyChart()
{
    if (!chartAllowedForRows(m_ctx.grid.gridModel()->rowCount())) {
        tellLimit(ChartLimitMessages::copyChart);
        return;
    }
    const QImage chart = drawChart(kChartTitleRed);
    if (chart.isNull()) {
        tellFailure(QStringLiteral("图表无法画出，剪贴板没有改变。"));
        return;
    }
    // The clipboard is touched only after a chart was drawn. On failure it keeps what it held, as
    // the message says.
    m_ctx.services.clipboard->setImage(chart);
}

void ExportCommands::copyWorkText()
{
    copyCellOfSelectedRow(2);
}

void ExportCommands::copyDate()
{
    copyCellOfSelectedRow(0);
}

void ExportCommands::copyCellOfSelectedRow(int column)
{
    const GridModel &grid = *m_ctx.grid.gridModel();
    const GridSelection selection = m_ctx.grid.selection();
    const int row = selection.current;
    // A copy needs exactly one row: the current row must equal the anchor and lie inside the grid,
    // and row 0 is never copied. For example, current 3 with anchor 5 marks a span of rows and is
    // refused with the hint.
    if (row == 0 || row != selection.anchor || row >= grid.rowCount()) {
        m_ctx.services.dialogs->message(m_ctx.window, QStringLiteral("提示"), QStringLiteral("请选定要复制的“一行”"),
                                        Dialogs::Icon::Information);
        return;
    }
    // Column 2 gives copyWorkText its text and column 0 gives copyDate its text. The cell's text
    // goes to the clipboard exactly as the grid shows it.
    m_ctx.services.clipboard->setText(grid.text(row, column));
}

void ExportCommands::tellLimit(const QString &text)
{
    m_ctx.services.dialogs->message(m_ctx.window, ChartLimitMessages::title, text, Dialogs::Icon::Information);
}

void ExportCommands::tellWriteFailure(const QString &what, const QString &path, const FileWriteResult &result,
                                      const QString &consequence)
{
    // When consequence is left empty, the report names only what failed and where.
    reportWriteFailure(*m_ctx.services.dialogs, m_ctx.window, what, path, result, consequence);
}

void ExportCommands::tellFailure(const QString &text)
{
    m_ctx.services.dialogs->message(m_ctx.window, QStringLiteral("错误"), text, Dialogs::Icon::Critical);
}
