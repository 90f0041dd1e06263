#pragma once

#include <QObject>

struct CommandContext;

// The record menu's 导入放假安排: a holiday file (the yearly JSON of the open
// data sets, or an .ics subscription) chosen in the open dialog and imported
// into the data folder's kept years; what was brought in, or why the file was
// refused, told in a box, a failed write through the one reporter.
class HolidayCommands : public QObject {
    Q_OBJECT
public:
    HolidayCommands(const CommandContext &ctx, QObject *parent);

    // The menu item's handler; public so tests call it.
    void importHolidays();

signals:
    // The calendar the program uses changed (or may have): what shows it follows.
    void holidaysChanged();

private:
    const CommandContext &m_ctx;
};
