// The hand-over from the start-up load to the reminder window.
#include "ui/MainWindow.h"

#include "output/GridPicture.h"
#include "ui/ReminderWindow.h"

#include <QPushButton>
#include <QTimer>

void days::openReminderWindow()
{
    // TODO integrate
}
