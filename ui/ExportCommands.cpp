// The table export with its deferred opening, the colour chart and the copies.
#include "ui/ExportCommands.h"

#include "core/ChartLimits.h"
#include "core/DurableFile.h"
#include "core/OutputNames.h"
#include "core/TableExport.h"
#include "output/BmpWriter.h"
#include "output/ChartPicture.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "ui/GridView.h"
#include "ui/ProgramLook.h"
#include "ui/RecordMenu.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Hooks the query frame's two buttons, Timer3 and five record-menu actions to this object; a
// button that is not found is simply left unconnected.
ExportCommands::ExportCommands(const CommandContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("ExportCommands"));
    // The two buttons of the query frame are not part of the context: they are
    // found under their designer names.
    if (auto *command2 = m_ctx.window->findChild<QPushButton *>(QStringLiteral("Command2")))
        connect(command2, &QPushButton::clicked, this, &ExportCommands::Command2_Click);
    if (auto *command4 = m_ctx.window->findChild<QPushButton *>(QStringLiteral("Command4")))
        connect(command4, &QPushButton::clicked, this, &ExportCommands::Command4_Click);
    connect(m_ctx.Timer3, &QTimer::timeout, this, &ExportCommands::Timer3_Timer);
    connect(m_ctx.menu.复制表, &QAction::triggered, this, &ExportCommands::复制表_Click);
    connect(m_ctx.menu.上传表格, &QAction::triggered, this, &ExportCommands::上传表格_Click);
    connect(m_ctx.menu.导出日历, &QAction::triggered, this, &ExportCommands::导出日历_Click);
    connect(m_ctx.menu.复制工作, &QAction::triggered, this, &ExportCommands::复制工作_Click);
    connect(m_ctx.menu.复制日期, &QAction::triggered, this, &ExportCommands::复制日期_Click);
}

QString ExportCommands::tableExportFile() const
{
    return QDir(m_ctx.services.programFolder).filePath(kTableExportFileName);
}

// An empty temp folder gives an empty path, which Command4_Click reports as a failure. The name is
// built from the reference date and the period text, so each pair gets its own file.
QString ExportCommands::chartPictureFile() const
{
    if (m_ctx.services.tempFolder.isEmpty())
        return {};
    return QDir(m_ctx.services.tempFolder)
        .filePath(OutputNames::chartPictureFileName(m_ctx.DTPicker1->date(), periodText()));
}

QString ExportCommands::chartFolder() const
{
    return QDir(m_ctx.services.programFolder).filePath(OutputNames::kChartFolderName);
}

QString ExportCommands::periodText() const
{
    return m_ctx.Combo1->currentText();
}

// Writes the whole table at once, then opens it only later, through Timer3.
void ExportCommands::Command2_Click()
{
    const GridModel &grid = *m_ctx.grid.gridModel();
    const QString path = tableExportFile();
    const QString error = DurableFile::writeWhole(
        path, tableExportBytes(grid, periodText(), m_ctx.DTPicker1->date(), m_ctx.services.locale));
    // An empty error string means the write succeeded.
    if (!error.isEmpty()) {
        // An opening still pending would show the earlier table as if it were this one.
        cancelPendingOpening();
        tellFailure(
            QStringLiteral("表格文件“%1”无法写入，表格没有打开。\r\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // A second export while the first is pending keeps the count going: the
    // table opens once, with this content.
    m_ctx.Timer3->start();
}

// Trace from "0": the first tick sets "1" and returns; the second gives 2, sets "0", stops the
// timer and opens the table. Text that is not a number reads as 0, so it counts as a fresh start.
void ExportCommands::Timer3_Timer()
{
    // The delay counter is shared with the reminder window's timer; whichever
    // opens first sets it back to 0, which delays the other.
    const int counter = m_ctx.Text2->text().toInt() + 1;
    m_ctx.Text2->setText(QString::number(counter));
    if (counter <= 1)
        return;
    m_ctx.Text2->setText(QStringLiteral("0"));
    m_ctx.Timer3->stop();
    m_ctx.services.shell->open(tableExportFile(), Shell::Show::Maximised);
}

// The counter is reset only when an opening is pending, so a count kept by the reminder window's
// timer is left alone otherwise.
void ExportCommands::cancelPendingOpening()
{
    if (!m_ctx.Timer3->isActive())
        return;
    m_ctx.Timer3->stop();
    m_ctx.Text2->setText(QStringLiteral("0"));
}

QImage ExportCommands::drawChart(const QColor &titleColour) const
{
    const GridModel &grid = *m_ctx.grid.gridModel();
    // The grid as it draws itself, its selection included.
    GridPictureStyle style(programGridLook(m_ctx.window->palette()));
    // Only the first range of the selection is drawn.
    if (const QItemSelectionModel *selection = m_ctx.grid.selectionModel();
        selection && !selection->selection().isEmpty()) {
        const QItemSelectionRange &range = selection->selection().constFirst();
        style.selection = GridCellRange{range.top(), range.left(), range.bottom(), range.right()};
    }
    return drawChartPicture(grid, style, m_ctx.DTPicker1->date(), periodText(), titleColour);
}

// Checks the row limit, then the path, then the drawing, each before any file is written, and
// opens the picture at once without the table's delay.
void ExportCommands::Command4_Click()
{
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
    // The picture is written as BMP through a callback on the device that DurableFile hands it.
    const QString error =
        DurableFile::writeWhole(path, [&chart](QIODevice &device) { return writeImageBmp(chart, device); });
    if (!error.isEmpty()) {
        tellFailure(QStringLiteral("彩色图表“%1”无法写入。\r\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    m_ctx.services.shell->open(path, Shell::Show::Maximised);
}

// Same limit and drawing as the colour chart, but the picture goes to the clipboard and no file is
// written.
void ExportCommands::复制表_Click()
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
    m_ctx.services.clipboard->setImage(chart);
}

void ExportCommands::复制工作_Click()
{
    copyCellOfSelectedRow(2);
}

void ExportCommands::复制日期_Click()
{
    copyCellOfSelectedRow(0);
}

// Only one selected row below row 0 is accepted: with Row 3 and RowSel 3, row 3 is copied; with
// Row 3 and RowSel 5, or with RowSel 0, the user is asked to select one row.
void ExportCommands::copyCellOfSelectedRow(int column)
{
    const GridModel &grid = *m_ctx.grid.gridModel();
    const int row = m_ctx.grid.Row();
    const int rowSel = m_ctx.grid.RowSel();
    if (rowSel == 0 || rowSel != row || rowSel >= grid.rowCount()) {
        m_ctx.services.dialogs->message(m_ctx.window, QStringLiteral("提示"), QStringLiteral("请选定要复制的“一行”"),
                                        Dialogs::Icon::Information);
        return;
    }
    m_ctx.services.clipboard->setText(grid.text(rowSel, column));
}

// Limits are told with the Information icon, failures below with Critical and the title "错误".
void ExportCommands::tellLimit(const QString &text)
{
    m_ctx.services.dialogs->message(m_ctx.window, ChartLimitMessages::title, text, Dialogs::Icon::Information);
}

void ExportCommands::tellFailure(const QString &text)
{
    m_ctx.services.dialogs->message(m_ctx.window, QStringLiteral("错误"), text, Dialogs::Icon::Critical);
}
