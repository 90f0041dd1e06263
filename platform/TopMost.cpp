#include "platform/TopMost.h"

#include <QWidget>

void setTopMost(QWidget *window, bool topMost)
{
    if (!window)
        return;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    const bool wasVisible = window->isVisible();
    // Changing a window flag hides the window; show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (wasVisible) {
        window->show();
        window->raise();
    }
}
