// The query by period: the record grid reloaded with the items of a day, a
// week or a month around the reference date, or all of them.
#include "ui/main/MainWindow.h"

#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "ui/common/StepTiming.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindowControls.h"

#include <QComboBox>
#include <QDateEdit>

void MainWindow::queryPeriod()
{
    const StepTiming timing("query");
    // Marking and deleting follow the store: only "全部" lists every record.
    m_store.query(queryPeriodOf(m_ui->periodBox->currentText()), m_ui->referenceDate->date(),
                  m_services.clock->today().year());
    const int last = m_store.recordGrid().rowCount() - 1;
    m_ui->recordView->selectRows(last, last);
}

void MainWindow::reloadEveryRecord()
{
    m_ui->periodBox->setCurrentText(QStringLiteral("全部"));
    queryPeriod();
}
