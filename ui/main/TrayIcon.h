#pragma once

#include <QObject>
#include <QString>

class Autostart;
class Dialogs;
class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The icon in the notification area with the tip "《Tavrel》"; a right-button
// press opens the tray menu, a left click asks for the main window
// (showRequested), as users of today's desktops expect.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop offers a notification area now.
    static bool isAvailable();

    // Adds the icon; a failed add is tried once more, then the program runs without it.
    bool addTrayIcon();
    void removeTrayIcon();
    bool isShown() const;
    // The tip: "《Tavrel》", and under it the details (today's alarms) when there are any.
    void setDetails(const QString &details);
    QSystemTrayIcon *icon() const { return m_icon; }

    // Puts the checkable item "开机自动运行" into the tray menu, before "退出运行"
    // (the item named "关闭"), or last when there is none. Its check mark shows
    // whether the autostart entry exists (read again each time the menu opens);
    // choosing it writes or removes the entry, and a failure is told in a box
    // (through dialogs, over boxParent) with the mark left as it was. Returns
    // the item; nothing is added when autostart is null.
    QAction *addAutostartItem(Autostart *autostart, Dialogs *dialogs, QWidget *boxParent);

signals:
    void showRequested();

private:
    QSystemTrayIcon *m_icon;
    QMenu *m_menu;
};
