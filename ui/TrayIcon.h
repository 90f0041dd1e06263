#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QIcon;

// The icon in the notification area with the tip "《Tavrel》"; a right-button
// press opens the tray menu, left clicks do nothing.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon; a failed add is tried once more, then the program runs without it.
    bool addTrayIcon();
    void removeTrayIcon();
    bool isShown() const;
    QSystemTrayIcon *icon() const { return m_icon; }

private:
    QSystemTrayIcon *m_icon;
};
