#include "ui/commands/DeleteWindow.h"

#include "core/rules/DeleteRules.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "core/store/Settings.h"
#include "output/Twips.h"
#include "platform/Fonts.h"
#include "platform/TaskBar.h"
#include "platform/TopMost.h"
#include "ui/commands/CommandChangeReport.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/ProgramIcon.h"
#include "ui/main/GridView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// 宋体 10.5 point: 14 pixels at the 96 pixels an inch the windows are laid out at.
QFont songFont105()
{
    QFont font = programFont(QStringLiteral("宋体"), 10, false);
    font.setPixelSize(14);
    return font;
}

QLabel *sizedLabel(QWidget *parent, const char *name, const QString &text, const QFont &font, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(Twips::toPixels(left), Twips::toPixels(top));
    label->adjustSize();
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int left)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Twips::rect(left, 1560, 1140, 390));
    return button;
}

} // namespace

DeleteWindow::DeleteWindow(const CommandContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("day2"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog border without minimise or maximise buttons; a tool window,
    // which the desktop leaves out of its task bar, still focused when shown.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QStringLiteral("删除记录"));
    setWindowIcon(programIcon());
    // The controls reach 1950 twips down: 2130 is the height inside the frame.
    setFixedSize(Twips::size(10320, 2130));
    move(Twips::toPixels(2835), Twips::toPixels(525));
    createControls();
    keepOutOfTaskBar(this);
    // The focus moving to a widget of another window counts as leaving too,
    // where the desktop does not tell this window it is no longer active.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && isAncestorOf(old) && (!now || now->window() != this))
            windowLeft();
    });
    loadForm();
}

DeleteWindow::~DeleteWindow()
{
    // The focus moves while the controls go, after this window is no longer a DeleteWindow.
    disconnect(m_focusWatch);
}

void DeleteWindow::createControls()
{
    const QFont song = songFont105();
    m_promptLabel = sizedLabel(
        this, "Label1", QStringLiteral("已选择删除记录如下：（可在Tavrel窗口内重新选择）按[确定]删除"), song, 360, 120);

    m_rowList = new QPlainTextEdit(this);
    m_rowList->setObjectName(QStringLiteral("txtUserName"));
    m_rowList->setFont(song);
    m_rowList->setReadOnly(true);
    // Read-only, but it takes the focus, so the user can scroll it by keyboard.
    m_rowList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_rowList->setFocusPolicy(Qt::StrongFocus);
    m_rowList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowList->setGeometry(Twips::rect(360, 360, 9645, 1035));
    m_rowList->installEventFilter(this);
    // The label's line is taller with the Chinese font than the gap above the
    // list: it stays on top, so the list's border does not cut its characters.
    m_promptLabel->raise();

    m_passwordCaption = sizedLabel(this, "lblLabels_1", QStringLiteral("密码(&P):"),
                                   programFont(QStringLiteral("System"), 12, true), 1080, 1620);

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("txtPassword"));
    m_passwordBox->setFont(programFont(QStringLiteral("Arial Black"), 12, true));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setGeometry(Twips::rect(2160, 1560, 2325, 345));
    // The access key P of the label moves the focus to the password box.
    m_passwordCaption->setBuddy(m_passwordBox);

    m_minuteLabel = sizedLabel(this, "Label2", QString(), programFont(QStringLiteral("Arial"), 12, false), 5280, 1560);
    QPalette red = m_minuteLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    m_minuteLabel->setPalette(red);

    m_okButton = button(this, "cmdOK", QStringLiteral("确定"), 6480);
    m_okButton->setDefault(true);
    m_cancelButton = button(this, "cmdCancel", QStringLiteral("取消"), 8040);
    connect(m_okButton, &QPushButton::clicked, this, &DeleteWindow::confirmDelete);
    connect(m_cancelButton, &QPushButton::clicked, this, &DeleteWindow::cancelDelete);

    setTabOrder(m_rowList, m_passwordBox);
    setTabOrder(m_passwordBox, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("Timer1"));
    m_refreshTimer->setInterval(1000);
    connect(m_refreshTimer, &QTimer::timeout, this, &DeleteWindow::refreshRowList);
}

void DeleteWindow::loadForm()
{
    setTopMost(this);
    fillList();
    m_refreshTimer->start();
    // The list box is the first in the tab order: it has the focus when the
    // window opens, which stops the refresh until the focus leaves it.
    m_rowList->setFocus();
}

void DeleteWindow::fillList()
{
    const GridSelection selection = m_ctx.grid.selection();
    const GridModel &grid = m_ctx.store.recordGrid();
    const RowRange rows = rowsConcerned(selection, grid.rowCount());
    m_listedRows.clear();
    for (int r = rows.first; !rows.isEmpty() && r <= rows.last; ++r)
        m_listedRows.append(grid.row(r).texts);
    m_rowList->setPlainText(deletionListText(grid, rows));
}

void DeleteWindow::refreshRowList()
{
    fillList();
    QCoreApplication::processEvents();
    m_minuteLabel->setText(DeletionPassword::minuteText(m_ctx.services.clock->now().time()));
    m_minuteLabel->adjustSize();
}

bool DeleteWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowList) {
        if (event->type() == QEvent::FocusIn)
            rowListFocused();
        // Another window coming to the front (a box, the main window) takes no
        // focus from the list box within this window.
        else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                rowListLeft();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DeleteWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        windowLeft();
    return QDialog::event(event);
}

void DeleteWindow::windowLeft()
{
    m_refreshTimer->start();
}

void DeleteWindow::rowListFocused()
{
    // The list stays still while the user reads it.
    m_refreshTimer->stop();
}

void DeleteWindow::rowListLeft()
{
    m_refreshTimer->start();
}

void DeleteWindow::confirmDelete()
{
    // The boxes "确定" may show wait in event loops of their own, where the
    // window can be closed (its close box, the program ending): deleting it
    // there would take the box, a child of the window, and this very call with it.
    m_confirming = true;
    setAttribute(Qt::WA_DeleteOnClose, false);
    checkAndDelete();
    setAttribute(Qt::WA_DeleteOnClose, true);
    m_confirming = false;
    if (m_closedWhileConfirming)
        deleteLater();
}

void DeleteWindow::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (m_confirming && event->isAccepted())
        m_closedWhileConfirming = true;
}

void DeleteWindow::checkAndDelete()
{
    m_refreshTimer->stop();
    const DeletionPassword password(Settings(m_ctx.services.programFolder).deletionPasswordPrefix());
    if (!password.accepts(m_passwordBox->text(), m_ctx.services.clock->now().time())) {
        showNotice(*m_ctx.services.dialogs, this, wrongPasswordNotice());
        m_passwordBox->setFocus();
        m_passwordBox->selectAll();
        return;
    }
    if (deleteConcernedRows()) {
        close();
        return;
    }
    // Refused or failed: the window stays with its password, so the user can
    // look at the list again and retry.
    if (!m_rowList->hasFocus())
        m_refreshTimer->start();
}

bool DeleteWindow::deleteConcernedRows()
{
    // The window is modeless: the grid may show another query or a filtered
    // list by now, and the file is rebuilt from the grid.
    if (!m_ctx.store.listsEveryRecord()) {
        showNotice(*m_ctx.services.dialogs, this,
                   changeRefusedNotice(ScheduleStore::Refusal::PartialList, QStringLiteral("删除")));
        return false;
    }
    // The rows selected now; they are removed only while they hold the records
    // the list showed when the user confirmed.
    const GridSelection selection = m_ctx.grid.selection();
    const RowRange rows = rowsConcerned(selection, m_ctx.store.recordGrid().rowCount());
    if (rows.isEmpty())
        return true;
    const ScheduleStore::ChangeResult result = m_ctx.store.removeRows(rows.first, rows.last, m_listedRows);
    if (!reportChange(m_ctx, this, result, QStringLiteral("删除"))) {
        fillList();
        return false;
    }
    // The selection covers the current row alone, which may now be past the last row.
    const int row = qMin(selection.anchor, m_ctx.store.recordGrid().rowCount() - 1);
    m_ctx.grid.selectRows(row, row);
    return true;
}

void DeleteWindow::cancelDelete()
{
    close();
}
