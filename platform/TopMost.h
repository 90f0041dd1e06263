#pragma once

class QWidget;

// Keeps a window above all others (or lets it go back to normal stacking).
// A window that was shown stays shown; a hidden one stays hidden.
void setTopMost(QWidget *window, bool topMost = true);
