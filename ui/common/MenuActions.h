#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

// A menu item under its designer name (also its objectName).
inline QAction *addNamedAction(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

// A sub-menu under its designer name.
inline QMenu *addNamedMenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromUtf8(name));
    return sub;
}
