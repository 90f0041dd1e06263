#include "ui/DeleteWindow.h"

#include "core/Clock.h"
#include "core/DeleteRules.h"
#include "core/ScheduleStore.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "platform/Fonts.h"
#include "platform/TaskBar.h"
#include "platform/TopMost.h"
#include "ui/ChangeReport.h"
#include "ui/CommandContext.h"
#include "ui/GridView.h"
#include "ui/NoticeBox.h"
#include "ui/ProgramIcon.h"

#include <QCoreApplication>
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

day2::day2(const CommandContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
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
    Form_Load();
}

void day2::createControls()
{
    const QFont song = songFont105();
    Label1 = sizedLabel(this, "Label1", QStringLiteral("已选择删除记录如下：（可在Tavrel窗口内重新选择）按[确定]删除"),
                        song, 360, 120);

    txtUserName = new QPlainTextEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setFont(song);
    txtUserName->setReadOnly(true);
    // Read-only, but it takes the focus, so the user can scroll it by keyboard.
    txtUserName->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtUserName->setFocusPolicy(Qt::StrongFocus);
    txtUserName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtUserName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtUserName->setGeometry(Twips::rect(360, 360, 9645, 1035));
    txtUserName->installEventFilter(this);
    // The label's line is taller with the Chinese font than the gap above the
    // list: it stays on top, so the list's border does not cut its characters.
    Label1->raise();

    lblLabels_1 = sizedLabel(this, "lblLabels_1", QStringLiteral("密码(&P):"),
                             programFont(QStringLiteral("System"), 12, true), 1080, 1620);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setFont(programFont(QStringLiteral("Arial Black"), 12, true));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(Twips::rect(2160, 1560, 2325, 345));
    // The access key P of the label moves the focus to the password box.
    lblLabels_1->setBuddy(txtPassword);

    Label2 = sizedLabel(this, "Label2", QString(), programFont(QStringLiteral("Arial"), 12, false), 5280, 1560);
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    Label2->setPalette(red);

    cmdOK = button(this, "cmdOK", QStringLiteral("确定"), 6480);
    cmdOK->setDefault(true);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消"), 8040);
    connect(cmdOK, &QPushButton::clicked, this, &day2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &day2::cmdCancel_Click);

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &day2::Timer1_Timer);
}

void day2::Form_Load()
{
    setTopMost(this);
    fillList();
    Timer1->start();
    // The list box is the first in the tab order: it has the focus when the
    // window opens, which stops Timer1 until the focus leaves it.
    txtUserName->setFocus();
}

void day2::fillList()
{
    const GridSelection selection{m_ctx.grid.Row(), m_ctx.grid.RowSel()};
    const GridModel &grid = m_ctx.store.recordGrid();
    txtUserName->setPlainText(deletionListText(grid, rowsConcerned(selection, grid.rowCount())));
}

void day2::Timer1_Timer()
{
    fillList();
    QCoreApplication::processEvents();
    Label2->setText(DeletionPassword::minuteText(m_ctx.services.clock->now().time()));
    Label2->adjustSize();
}

bool day2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtUserName) {
        if (event->type() == QEvent::FocusIn)
            txtUserName_GotFocus();
        // Another window coming to the front (a box, the main window) takes no
        // focus from the list box within this window.
        else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtUserName_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void day2::txtUserName_GotFocus()
{
    // The list stays still while the user reads it.
    Timer1->stop();
}

void day2::txtUserName_LostFocus()
{
    Timer1->start();
}

void day2::cmdOK_Click()
{
    Timer1->stop();
    const DeletionPassword password(Settings(m_ctx.services.programFolder).deletionPasswordPrefix());
    if (!password.accepts(txtPassword->text(), m_ctx.services.clock->now().time())) {
        showNotice(*m_ctx.services.dialogs, this, wrongPasswordNotice());
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    deleteConcernedRows();
    close();
}

void day2::deleteConcernedRows()
{
    // The window is modeless: the grid may show another query or a filtered
    // list by now, and the file is rebuilt from the grid.
    if (!m_ctx.store.listsEveryRecord()) {
        showNotice(*m_ctx.services.dialogs, this,
                   changeRefusedNotice(ScheduleStore::Refusal::PartialList, QStringLiteral("删除"), QString(),
                                       m_ctx.store.file().dataPath()));
        return;
    }
    // The rows selected now, which may differ from the last list shown.
    const GridSelection selection{m_ctx.grid.Row(), m_ctx.grid.RowSel()};
    const RowRange rows = rowsConcerned(selection, m_ctx.store.recordGrid().rowCount());
    if (rows.isEmpty())
        return;
    const ScheduleStore::ChangeResult result = m_ctx.store.removeRows(rows.first, rows.last);
    if (!reportChange(m_ctx, this, result, QStringLiteral("删除")))
        return;
    // The selection covers the current row alone, which may now be past the last row.
    const int row = qMin(selection.row, m_ctx.store.recordGrid().rowCount() - 1);
    m_ctx.grid.selectRows(row, row);
}

void day2::cmdCancel_Click()
{
    close();
}
