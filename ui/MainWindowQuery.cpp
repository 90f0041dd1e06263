// The query by period: the record grid reloaded with the items of a day, a
// week or a month around the reference date, or all of them.
#include "ui/MainWindow.h"

#include "core/Clock.h"
#include "core/PeriodSelection.h"
#include "core/TodayList.h"
#include "ui/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

void days::Command1_Click()
{
    const QString periodText = Combo1->currentText();
    // Marking and deleting rewrite the file from the grid: only offered when it holds every record.
    setRecordItemsEnabled(periodText == QStringLiteral("全部"));

    m_recordGrid.resetToHeaderRow();
    writeRecordGridTitles(m_recordGrid);
    if (m_file.exists()) {
        const QList<ScheduleRecord> listed =
            readSelected(m_file, queryPeriodOf(periodText), DTPicker1->date(), m_services.clock->today().year());
        QList<GridModel::Row> rows;
        rows.reserve(listed.size());
        for (const ScheduleRecord &record : listed)
            rows.append(recordGridRow(record));
        m_recordGrid.appendRows(rows);
    }
    const int last = m_recordGrid.rowCount() - 1;
    MSFlexGrid1->selectRows(last, last);
}
