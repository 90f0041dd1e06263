#pragma once

#include <QDate>
#include <QString>

// What the grid commands read of the query frame: the reference date and the
// period text, and the one way they change it, filling the grid again with
// every stored record as the query "全部" does.
class QueryState {
public:
    virtual ~QueryState() = default;

    virtual QDate referenceDate() const = 0;
    virtual QString periodText() const = 0;
    // The period box reads "全部", the grid lists every stored record and its
    // last row is selected.
    virtual void reloadEveryRecord() = 0;
};
