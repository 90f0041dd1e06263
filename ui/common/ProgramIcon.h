#pragma once

#include <QIcon>

// The program's icon, drawn in code: a calendar page with a bell.
QIcon programIcon();
QPixmap programPixmap(int size);
