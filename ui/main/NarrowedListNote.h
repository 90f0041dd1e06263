#pragma once

#include <QLabel>

class ScheduleStore;

// The one line under the record grid while a filter or a query shows fewer
// records than are stored: the alarm still rings for the ones not shown, and
// the user should not take the short list for all there is.
class NarrowedListNote : public QLabel {
    Q_OBJECT
public:
    NarrowedListNote(const ScheduleStore &store, QWidget *parent);

    // "只显示了符合条件的 N 条；闹钟照常提醒全部记录"
    static QString textFor(int shown);

private:
    void follow();

    const ScheduleStore &m_store;
};
