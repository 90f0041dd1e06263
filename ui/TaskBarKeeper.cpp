#include "ui/TaskBarKeeper.h"

#include "platform/Dialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

TaskBarKeeper::TaskBarKeeper(QWidget *window, std::function<bool()> trayAvailable, Dialogs *dialogs, QObject *parent)
    : QObject(parent), m_window(window), m_trayAvailable(std::move(trayAvailable)), m_dialogs(dialogs)
{
    m_window->installEventFilter(this);
    // A desktop that logs off closes the window for good.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
}

QString TaskBarKeeper::noTrayText()
{
    return QStringLiteral("这个桌面没有系统托盘（通知区域），Tavrel 的图标无法显示。\r\n"
                          "主窗口将最小化在任务栏中，不会隐藏；随时可以从任务栏打开它。");
}

void TaskBarKeeper::start()
{
    if (m_trayAvailable())
        return;
    if (!m_window->isVisible())
        m_window->showMinimized();
    tellOnce();
}

void TaskBarKeeper::tellOnce()
{
    if (m_told || !m_dialogs)
        return;
    m_told = true;
    m_dialogs->message(nullptr, QStringLiteral("提示"), noTrayText(), Dialogs::Icon::Information);
}

bool TaskBarKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Hide && !m_sessionEnding) {
        // The window may hide only to be shown again in the same step (a
        // restore maps it anew): look once the step is over.
        QTimer::singleShot(0, this, &TaskBarKeeper::keepReachable);
    }
    return QObject::eventFilter(watched, event);
}

void TaskBarKeeper::keepReachable()
{
    if (m_sessionEnding || m_window->isVisible() || m_trayAvailable())
        return;
    m_window->showMinimized();
    tellOnce();
}
