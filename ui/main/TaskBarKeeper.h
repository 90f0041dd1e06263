#pragma once

#include <QObject>
#include <functional>

class Dialogs;
class QWidget;

// Without a notification area the tray icon cannot show, and a main window
// that hides itself (at start, at the reminder hand-over) could never be found
// again. The keeper watches the window: while no tray is available, a hidden
// window comes back at once minimised in the task bar. The user is told once.
class TaskBarKeeper : public QObject {
    Q_OBJECT
public:
    // trayAvailable is asked at every hiding (a panel may start or stop later).
    TaskBarKeeper(QWidget *window, std::function<bool()> trayAvailable, Dialogs *dialogs, QObject *parent = nullptr);

    // Call once the window exists: without a tray, shows it minimised and tells the user.
    void start();

    // The box's text.
    static QString noTrayText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepReachable();
    void minimiseInTaskBar();
    void minimiseNow();
    void tellOnce();

    QWidget *m_window;
    std::function<bool()> m_trayAvailable;
    Dialogs *m_dialogs;
    bool m_told = false;
    bool m_sessionEnding = false;
    bool m_minimisePending = false;
};
