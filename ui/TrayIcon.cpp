/*
 * Wraps a QSystemTrayIcon that this object owns; adding and removing the icon both run pending
 * events, so the visibility read afterwards reflects the desktop's answer.
 */
#include "ui/TrayIcon.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this))
{
    m_icon->setToolTip(QStringLiteral("《Tavrel》"));
    m_icon->setContextMenu(menu);
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::addTrayIcon()
{
    m_icon->show();
    if (!m_icon->isVisible())
        m_icon->show();
    // Pending events are handled before the visibility is read back as the result.
    QCoreApplication::processEvents();
    return m_icon->isVisible();
}

void TrayIcon::removeTrayIcon()
{
    m_icon->hide();
    QCoreApplication::processEvents();
}

bool TrayIcon::isShown() const
{
    return m_icon->isVisible();
}
