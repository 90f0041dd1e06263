#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A control, timer or menu item of a window, found by its designer name.
template <typename T> T *control(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
