#include "ui/AboutWindow.h"

#include "core/Twips.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"
#include "platform/TaskBar.h"
#include "ui/ProgramIcon.h"
#include "ui/Version.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

frmAbout::frmAbout(Services services, QString operatingSystemName, std::function<void()> confirm, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_confirm(std::move(confirm))
{
    setObjectName(QStringLiteral("frmAbout"));
    // Not shown in the task bar: a tool window, which most desktops leave out of
    // it, marked so for those that list tool windows too. It still takes the
    // focus when shown, so Enter and Esc reach "确定".
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    setFixedSize(Twips::size(6600, 3540));
    setFont(programFont(QStringLiteral("宋体"), 12, true));
    setWindowTitle(QStringLiteral("《%1》使用").arg(Version::productName));

    const QFont small = programFont(QStringLiteral("宋体"), 9, false);
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programPixmap(32));
    picIcon->setGeometry(Twips::rect(240, 240, 480, 480));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(small);
    lblTitle->setStyleSheet(QStringLiteral("color: black"));
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTitle->setGeometry(Twips::rect(1080, 240, 5325, 600));
    lblTitle->setText(titleText(operatingSystemName));
    // Chinese fonts here are taller than the ones the window was drawn with, and
    // a system's name may be long: let the title wrap and grow rather than cut
    // the credits off.
    lblTitle->setWordWrap(true);
    lblTitle->resize(lblTitle->width(), std::max(lblTitle->height(), lblTitle->heightForWidth(lblTitle->width())));

    lblVersion = new QLabel(QStringLiteral("版本"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(small);
    lblVersion->setGeometry(Twips::rect(1050, 960, 5565, 225));
    lblVersion->setText(versionText(operatingSystemName));
    // ...and keep the version line below it.
    if (lblVersion->y() < lblTitle->geometry().bottom())
        lblVersion->move(lblVersion->x(), lblTitle->geometry().bottom() + 1);

    // The etched separator: a white line under a grey one.
    Line1_0 = new QFrame(this);
    Line1_0->setObjectName(QStringLiteral("Line1_0"));
    Line1_0->setGeometry(Twips::rect(105, 2640, 6375, 30));
    Line1_0->setStyleSheet(QStringLiteral("background: white"));
    Line1_1 = new QFrame(this);
    Line1_1->setObjectName(QStringLiteral("Line1_1"));
    Line1_1->setGeometry(Twips::rect(120, 2625, 6360, 15));
    Line1_1->setStyleSheet(QStringLiteral("background: #808080"));

    const QFont buttonFont = programFont(QStringLiteral("宋体"), 9, true);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(buttonFont);
    cmdOK->setGeometry(Twips::rect(4320, 2880, 767, 348));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    Command1 = new QPushButton(QStringLiteral("帮助"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(buttonFont);
    Command1->setGeometry(Twips::rect(5160, 2880, 1245, 348));
    setTabOrder(cmdOK, Command1);
    cmdOK->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    keepOutOfTaskBar(this);
}

QString frmAbout::titleText(const QString &operatingSystemName)
{
    // The system the program runs on, by the name it gives itself.
    const QString system = operatingSystemName.trimmed();
    const QString where = system.isEmpty() ? QString() : QStringLiteral("运行在 %1 ").arg(system);
    return QStringLiteral("《%1》%2\r\n\r\n%3").arg(Version::productName, where, QStringLiteral("设计：Tavrel 开发组"));
}

QString frmAbout::versionText(const QString &operatingSystemName)
{
    return QStringLiteral("操作系统 %1 %2%3.%4.%5")
        .arg(operatingSystemName, Version::productName)
        .arg(Version::major)
        .arg(Version::minor)
        .arg(Version::revision);
}

void frmAbout::cmdOK_Click()
{
    if (m_confirmed)
        return;
    m_confirmed = true;
    if (m_confirm)
        m_confirm();
    close();
}

void frmAbout::Command1_Click()
{
    // The same help page as the main window's.
    m_services.shell->open(m_services.helpFile, Shell::Show::Normal);
}

void frmAbout::reject()
{
    cmdOK_Click();
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closed before "确定": no other window exists, so the program ends.
    if (!m_confirmed && m_services.quit)
        m_services.quit();
}
