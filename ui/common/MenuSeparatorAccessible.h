#pragma once

#include <QString>

class QAction;

// A menu's separator line is an item of its own with the caption
// "----------"; a screen reader reads it as a separator named name
// ("分隔线"), not as a row of hyphens. The item must be a child of its menu.
void nameMenuSeparator(QAction *item, const QString &name = QStringLiteral("分隔线"));
