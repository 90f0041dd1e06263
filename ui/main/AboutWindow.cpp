#include "ui/main/AboutWindow.h"

#include "core/Twips.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"
#include "platform/TaskBar.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/ProgramIcon.h"
#include "core/Version.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

AboutWindow::AboutWindow(Services services, QString operatingSystemName, std::function<void()> confirm, QWidget *parent)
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
    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("picIcon"));
    iconLabel->setPixmap(programPixmap(32));
    iconLabel->setGeometry(Twips::rect(240, 240, 480, 480));

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    titleLabel->setFont(small);
    titleLabel->setStyleSheet(QStringLiteral("color: black"));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleLabel->setGeometry(Twips::rect(1080, 240, 5325, 600));
    titleLabel->setText(titleText(operatingSystemName));
    // Chinese fonts here are taller than the ones the window was drawn with, and
    // a system's name may be long: let the title wrap and grow rather than cut
    // the credits off.
    titleLabel->setWordWrap(true);
    titleLabel->resize(titleLabel->width(),
                       std::max(titleLabel->height(), titleLabel->heightForWidth(titleLabel->width())));

    versionLabel = new QLabel(QStringLiteral("版本"), this);
    versionLabel->setObjectName(QStringLiteral("lblVersion"));
    versionLabel->setFont(small);
    versionLabel->setGeometry(Twips::rect(1050, 960, 5565, 225));
    versionLabel->setText(versionText(operatingSystemName));
    // ...and keep the version line below it.
    if (versionLabel->y() < titleLabel->geometry().bottom())
        versionLabel->move(versionLabel->x(), titleLabel->geometry().bottom() + 1);

    // The etched separator: a white line under a grey one.
    separatorDark = new QFrame(this);
    separatorDark->setObjectName(QStringLiteral("Line1_0"));
    separatorDark->setGeometry(Twips::rect(105, 2640, 6375, 30));
    separatorDark->setStyleSheet(QStringLiteral("background: white"));
    separatorLight = new QFrame(this);
    separatorLight->setObjectName(QStringLiteral("Line1_1"));
    separatorLight->setGeometry(Twips::rect(120, 2625, 6360, 15));
    separatorLight->setStyleSheet(QStringLiteral("background: #808080"));

    const QFont buttonFont = programFont(QStringLiteral("宋体"), 9, true);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setFont(buttonFont);
    okButton->setGeometry(Twips::rect(4320, 2880, 767, 348));
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    helpButton = new QPushButton(QStringLiteral("帮助"), this);
    helpButton->setObjectName(QStringLiteral("Command1"));
    helpButton->setFont(buttonFont);
    helpButton->setGeometry(Twips::rect(5160, 2880, 1245, 348));
    setTabOrder(okButton, helpButton);
    okButton->setFocus();

    connect(okButton, &QPushButton::clicked, this, &AboutWindow::confirmStart);
    connect(helpButton, &QPushButton::clicked, this, &AboutWindow::openHelp);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    keepOutOfTaskBar(this);
}

QString AboutWindow::titleText(const QString &operatingSystemName)
{
    // The system the program runs on, by the name it gives itself.
    const QString system = operatingSystemName.trimmed();
    const QString where = system.isEmpty() ? QString() : QStringLiteral("运行在 %1 ").arg(system);
    return QStringLiteral("《%1》%2\r\n\r\n%3").arg(Version::productName, where, QStringLiteral("设计：Tavrel 开发组"));
}

QString AboutWindow::versionText(const QString &operatingSystemName)
{
    return QStringLiteral("操作系统 %1 %2%3.%4.%5")
        .arg(operatingSystemName, Version::productName)
        .arg(Version::major)
        .arg(Version::minor)
        .arg(Version::revision);
}

void AboutWindow::confirmStart()
{
    if (m_confirmed)
        return;
    m_confirmed = true;
    if (m_confirm)
        m_confirm();
    close();
}

void AboutWindow::openHelp()
{
    // The same help page as the main window's.
    openDocumentOrTell(*m_services.shell, m_services.dialogs, this, m_services.helpFile, Shell::Show::Normal);
}

void AboutWindow::reject()
{
    confirmStart();
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closed before "确定": no other window exists, so the program ends.
    if (!m_confirmed && m_services.quit)
        m_services.quit();
}
