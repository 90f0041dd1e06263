#pragma once

#include "output/GridLook.h"

#include <QFont>
#include <QPalette>

// The fonts the windows were designed with, as installed here.
QFont systemBoldFont(); // "System", 12 point, bold: grids and entry boxes
QFont songBoldFont();   // "宋体", 9 point, bold: buttons

// The grids' look on screen and in their pictures, in the window's colours.
GridLook programGridLook(const QPalette &palette);
