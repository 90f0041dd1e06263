#pragma once

#include <QImage>
#include <QString>

// The two 32 × 32 icons of the reminder window, drawn in code.
namespace ReminderIcons {

inline constexpr int kSize = 32;

// A ruled page lettered 表格: opens today's table.
QImage tablePage();
// What a screen reader reads for it.
inline const QString tablePageName = QStringLiteral("表格：打开今天的提示表格");

// A pencil holder lettered 图表: opens today's picture.
QImage pencilHolder();
inline const QString pencilHolderName = QStringLiteral("图表：打开今天的提示图片");

} // namespace ReminderIcons
