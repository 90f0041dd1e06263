#pragma once

#include "core/grid/GridModel.h"

#include <QList>

// The ordering of the record grid (排序) as a plain rule: the new order of the
// rows, worked out in O(n log n), which the caller then applies in one pass.
//
// The order, place by place:
//   1. row 0, the titles;
//   2. every row whose date text does not start with an ASCII character
//      (每天, 每周N, 每月NN日, an empty or other text), in their previous order,
//      lunar rows excepted;
//   3. the fixed-date, single-day and lunar rows by their key, earliest first;
//      rows with equal keys in the reverse of their previous order;
//   4. the rows of those kinds that have no key, in their previous order.
//
// The key of a fixed-date row is (calendarDateOf its date text in `year`, the
// leadingValue of the first two characters of its time, the leadingValue of
// the last two), compared in that order. The hour and minute are compared as
// those numbers whatever the time text holds ("8:30" is hour 8, minute 30;
// "ab:cd" is hour 0, minute 0), so every row with a calendar date has a key.
// A date text with no calendar date in the year (02-30, 02-29 in a common year,
// 13-01) gives no key: such rows come last, after all rows with a key.
// A single day's key has its own date; a lunar row's has the day it falls on
// in the lunar year that begins in `year` (so 腊月 rows come after December's),
// and none when that year is outside the lunar tables. A text that starts with
// "农历" but names no lunar month and day stays with the texts of step 2. A
// solar term ("节气清明") and a weekday of a month of the year ("每年5月第2个
// 星期日") are ordered like them by their day in `year` (a term none outside
// its table); the monthly rules, 工作日 and such texts naming no day stay in step 2.
//
// This is the order of repeatedly taking, from the bottom of the remaining
// rows up, the first row with a strictly smaller key than the candidate's.
// The result is a permutation: no row is lost or repeated.
QList<int> orderedRows(const GridModel &grid, int year);

// The grid's rows in the given order (whole rows: texts, alignments, heights).
QList<GridModel::Row> rowsInOrder(const GridModel &grid, const QList<int> &order);
