#pragma once

#include "core/datafile/FileWriteResult.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/DeferredOpening.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

// The commands that hand the grid on: the table export "~temp.csv" opened a
// second later in the spreadsheet program (表格打印), the colour chart
// opened in the image viewer (彩色图表), and the grid menu's copy chart, save
// chart, copy work item and copy date. They read the grid and never change it.
// Every file is written whole through the one checked write; a failure is told
// in a box, and a file that could not be written is never opened as if it were new.
class ExportCommands : public QObject {
    Q_OBJECT
public:
    ExportCommands(const CommandContext &context, QObject *parent);

    // "~temp.csv" in the program folder.
    QString tableExportFile() const;
    // The chart picture in the temporary folder; empty when there is no temporary folder.
    QString chartPictureFile() const;
    // "表格图像" in the program folder, where the save dialog opens.
    QString chartFolder() const;

public slots:
    // The buttons 表格 and 图表 of the query frame; public so tests drive them.
    void exportTable();
    // One tick of the table's deferred opening, which shares its count with the reminder window's.
    void tickTableOpening();
    void showColourChart();

public:
    // The grid menu's items.
    void copyChart();
    void saveChart();
    void copyWorkText();
    void copyDate();
    // Every stored item not marked done as an iCalendar file, after a save dialog.
    void exportCalendar();

private:
    QString periodText() const;
    // The chart of the grid as it is now, with the program's grid look and the
    // grid's selection; a null image when the grid is too long or drawing failed.
    QImage drawChart(const QColor &titleColour) const;
    // Copy work item and copy date: the cell of the one selected row.
    void copyCellOfSelectedRow(int column);
    void tellLimit(const QString &text);
    void tellWriteFailure(const QString &what, const QString &path, const FileWriteResult &result,
                          const QString &consequence = {});
    void tellFailure(const QString &text);
    // Save chart, after the dialog: the chosen kind written to target.
    void saveImage(const QImage &chart, const QString &target);
    void saveTable(const QString &target);
    // True when target may be written: it does not exist, or the user agreed to replace it.
    bool mayReplace(const QString &target);

    const CommandContext &m_ctx;
    DeferredOpening *m_tableOpening;
};
