/*
 * Wraps a QSystemTrayIcon that carries the tray menu and a tooltip beginning with the product tip.
 * A single click on the icon becomes showRequested. Adding and removing the icon process pending
 * events, so its visibility can be read at once. addAutostartItem puts a checkable item into the
 * same menu that reads and writes the autostart entry.
 */
#include "ui/main/TrayIcon.h"

#include "platform/Autostart.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
const QString kProductTip = QStringLiteral("《Tavrel》");
}

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this)), m_menu(menu)
{
    m_icon->setToolTip(kProductTip);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit showRequested();
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setDetails(const QString &details)
{
    const QString tip = details.isEmpty() ? kProductTip : kProductTip + QLatin1Char('\n') + details;
    // The tip is set only when it changes, so repeated updates with the same details leave it
    // alone.
    if (m_icon->toolTip() != tip)
        m_icon->setToolTip(tip);
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::addTrayIcon()
{
    m_icon->show();
    // If the first show left the icon hidden, it is shown once more, and events are processed
    // before the result is read.
    if (!m_icon->isVisible())
        m_icon->show();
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

QAction *TrayIcon::addAutostartItem(Autostart *autostart, Dialogs *dialogs, QWidget *boxParent)
{
    if (!autostart || !m_menu)
        return nullptr;
    auto *item = new QAction(QStringLiteral("开机自动运行"), m_menu);
    item->setObjectName(QStringLiteral("自动运行"));
    item->setCheckable(true);
    item->setChecked(autostart->isEnabled());
    QAction *before = m_menu->findChild<QAction *>(QStringLiteral("关闭"), Qt::FindDirectChildrenOnly);
    // insertAction with null appends, so the item goes last when the menu has no direct child
    // named 关闭.
    m_menu->insertAction(m_menu->actions().contains(before) ? before : nullptr, item);

    connect(m_menu, &QMenu::aboutToShow, item, [item, autostart] { item->setChecked(autostart->isEnabled()); });
    // triggered, not toggled: setting the mark from the file must not write it.
    connect(item, &QAction::triggered, item, [item, autostart, dialogs, boxParent](bool checked) {
        const QString problem = checked ? autostart->enable() : autostart->disable();
        // The mark is read back from autostart rather than kept from the click, so after a failure
        // it shows the real state.
        item->setChecked(autostart->isEnabled());
        if (!problem.isEmpty() && dialogs)
            dialogs->message(boxParent, QStringLiteral("错误"), problem, Dialogs::Icon::Critical);
    });
    return item;
}
