#include "ui/main/TaskBarKeeper.h"

#include "platform/Dialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {
// How long the window may take to come on screen before it is minimised anyway.
constexpr int kMappedWaitMs = 1000;
} // namespace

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
        minimiseInTaskBar();
    tellOnce();
}

void TaskBarKeeper::minimiseInTaskBar()
{
    // A window first mapped minimised is left withdrawn by some window
    // managers (not in the task bar, nothing on screen). Shown normally it is
    // managed for certain; once it is on screen it is minimised, which every
    // window manager keeps in the task bar.
    m_minimisePending = true;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    if (QWindow *handle = m_window->windowHandle())
        handle->installEventFilter(this);
    QTimer::singleShot(kMappedWaitMs, this, &TaskBarKeeper::minimiseNow);
}

void TaskBarKeeper::minimiseNow()
{
    if (!m_minimisePending)
        return;
    m_minimisePending = false;
    m_window->showMinimized();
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
    if (m_minimisePending && watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
        m_window->windowHandle()->isExposed())
        QTimer::singleShot(0, this, &TaskBarKeeper::minimiseNow);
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
    minimiseInTaskBar();
    tellOnce();
}
