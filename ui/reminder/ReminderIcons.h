#pragma once

#include <QImage>

// The two 32 × 32 icons of the reminder window, drawn in code.
namespace ReminderIcons {

inline constexpr int kSize = 32;

// A ruled page lettered 表格: opens today's table.
QImage tablePage();

// A pencil holder lettered 图表: opens today's picture.
QImage pencilHolder();

} // namespace ReminderIcons
