#pragma once

class QWidget;

// Keeps a top-level window out of the desktop's task bar and pager. Call it once
// the window's flags are final; a window not yet shown takes the state with its
// first showing, one already shown is changed through the window manager.
// Does nothing where the desktop offers no such state (no X11 display).
void keepOutOfTaskBar(QWidget *window);
