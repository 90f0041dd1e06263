#pragma once

#include "ui/Services.h"

class AlarmClock;
class GridView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimer;
class QWidget;
class RecordMenu;
class ScheduleStore;

// What a command object of the main window works with: the store that changes
// stored items, the record grid's view (its Row and RowSel), the popup menu
// whose items it answers, the alarm clock it may pause, the seams, the window
// that owns its boxes, and the few controls of the query frame it reads.
struct CommandContext {
    ScheduleStore &store;
    GridView &grid;    // MSFlexGrid1
    RecordMenu &menu;  // cj
    AlarmClock &alarm; // Timer4's clock
    const Services &services;
    QWidget *window;      // days: parent of every box
    QDateEdit *DTPicker1; // the reference date
    QComboBox *Combo1;    // the period text
    QLineEdit *Text2;     // the delay counter shared by Timer2 and Timer3
    QTimer *Timer3;       // deferred opening of the table export
};
