// The query by period: the record grid reloaded with the items of a day, a
// week or a month around the reference date, or all of them.
#include "ui/main/MainWindow.h"

#include "core/Clock.h"
#include "core/ScheduleStore.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindowControls.h"
#include "ui/common/StepTiming.h"

#include <QComboBox>
#include <QDateEdit>

void MainWindow::queryPeriod()
{
    const StepTiming timing("query");
    // Marking and deleting follow the store: only "全部" lists every record.
    m_store.query(queryPeriodOf(ui->periodBox->currentText()), ui->referenceDate->date(),
                  m_services.clock->today().year());
    const int last = m_store.recordGrid().rowCount() - 1;
    ui->recordView->selectRows(last, last);
}

void MainWindow::reloadEveryRecord()
{
    ui->periodBox->setCurrentText(QStringLiteral("全部"));
    queryPeriod();
}
