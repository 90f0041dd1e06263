// The hand-over from the start-up load to the reminder window.
#include "ui/MainWindow.h"

#include "core/ScheduleStore.h"
#include "output/GridPicture.h"
#include "platform/Dialogs.h"
#include "ui/MainWindowControls.h"
#include "ui/ProgramLook.h"
#include "ui/ReminderWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
GridPictureStyle todayPictureStyle(const QWidget &window)
{
    return GridPictureStyle(programGridLook(window.palette()));
}
} // namespace

void days::Timer2_Timer()
{
    // The delay counter is shared with the table export's timer.
    const int counter = ui->Text2->text().toInt() + 1;
    ui->Text2->setText(QString::number(counter));
    if (counter <= 2)
        return;
    openReminderWindow();
}

void days::openReminderWindow()
{
    // A picture that cannot be written is told with its reason; the window still opens.
    const QString pictureError =
        saveGridPictureBmp(m_store->todayGrid(), todayPictureStyle(*this), todaysPictureFile());
    if (!pictureError.isEmpty())
        m_services.dialogs->message(this, QStringLiteral("错误"),
                                    QStringLiteral("今日提示图片“%1”未能写入（%2）。")
                                        .arg(QDir::toNativeSeparators(todaysPictureFile()), pictureError),
                                    Dialogs::Icon::Critical);
    ui->Text2->setText(QStringLiteral("0"));

    // An open reminder window is brought forward with its old picture.
    if (!m_reminderWindow) {
        ReminderWindowSetup setup;
        setup.shell = m_services.shell;
        setup.noteCsvPath = noteCsvPath();
        setup.todaysPicturePath = [this] { return todaysPictureFile(); };
        setup.takePicture = [this](qreal ratio) {
            return renderGridImage(m_store->todayGrid(), todayPictureStyle(*this), ratio);
        };
        setup.workAreaWidthTwips = m_services.workAreaWidthTwips;
        m_reminderWindow = new day3(setup);
        connect(m_reminderWindow, &day3::opened, this, [this] { ui->Command5->setEnabled(false); });
        connect(m_reminderWindow, &day3::closing, this, [this] { ui->Command5->setEnabled(true); });
        connect(m_reminderWindow, &day3::mainWindowRequested, this, &days::showMainWindow);
    }
    m_reminderWindow->show();
    m_reminderWindow->raise();
    hide();
    ui->Timer2->stop();
}
