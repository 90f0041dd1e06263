#pragma once

#include "ui/common/Services.h"

class AlarmClock;
class GridView;
class QWidget;
class QueryState;
class RecordMenu;
class ScheduleStore;
struct OpeningDelay;

// What a command object of the grid menu works with: the store that changes
// stored items, the record grid's view and its selection, the popup menu whose
// items it answers, the alarm clock it may pause, the seams, the window over
// which its boxes open, the query frame's state, and the delay the deferred
// openings share.
struct CommandContext {
    ScheduleStore &store;
    GridView &grid;
    RecordMenu &menu;
    AlarmClock &alarm;
    const Services &services;
    QWidget *window;
    QueryState &query;
    OpeningDelay &openingDelay;
};
