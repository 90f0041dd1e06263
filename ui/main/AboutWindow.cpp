#include "ui/main/AboutWindow.h"

#include "core/Version.h"
#include "output/Twips.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"
#include "platform/TaskBar.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/ProgramIcon.h"

#include <QCloseEvent>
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
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("picIcon"));
    m_iconLabel->setPixmap(programPixmap(32));
    m_iconLabel->setGeometry(Twips::rect(240, 240, 480, 480));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setFont(small);
    m_titleLabel->setStyleSheet(QStringLiteral("color: black"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleLabel->setGeometry(Twips::rect(1080, 240, 5325, 600));
    m_titleLabel->setText(titleText(operatingSystemName));
    // Chinese fonts here are taller than the ones the window was drawn with, and
    // a system's name may be long: let the title wrap and grow rather than cut
    // the credits off.
    m_titleLabel->setWordWrap(true);
    m_titleLabel->resize(m_titleLabel->width(),
                         std::max(m_titleLabel->height(), m_titleLabel->heightForWidth(m_titleLabel->width())));

    m_versionLabel = new QLabel(QStringLiteral("版本"), this);
    m_versionLabel->setObjectName(QStringLiteral("lblVersion"));
    m_versionLabel->setFont(small);
    m_versionLabel->setGeometry(Twips::rect(1050, 960, 5565, 225));
    m_versionLabel->setText(versionText(operatingSystemName));
    // ...and keep the version line below it.
    if (m_versionLabel->y() < m_titleLabel->geometry().bottom())
        m_versionLabel->move(m_versionLabel->x(), m_titleLabel->geometry().bottom() + 1);

    // The etched separator: a white line under a grey one.
    m_separatorDark = new QFrame(this);
    m_separatorDark->setObjectName(QStringLiteral("Line1_0"));
    m_separatorDark->setGeometry(Twips::rect(105, 2640, 6375, 30));
    m_separatorDark->setStyleSheet(QStringLiteral("background: white"));
    m_separatorLight = new QFrame(this);
    m_separatorLight->setObjectName(QStringLiteral("Line1_1"));
    m_separatorLight->setGeometry(Twips::rect(120, 2625, 6360, 15));
    m_separatorLight->setStyleSheet(QStringLiteral("background: #808080"));

    const QFont buttonFont = programFont(QStringLiteral("宋体"), 9, true);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("cmdOK"));
    m_okButton->setFont(buttonFont);
    m_okButton->setGeometry(Twips::rect(4320, 2880, 767, 348));
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    m_helpButton = new QPushButton(QStringLiteral("帮助"), this);
    m_helpButton->setObjectName(QStringLiteral("Command1"));
    m_helpButton->setFont(buttonFont);
    m_helpButton->setGeometry(Twips::rect(5160, 2880, 1245, 348));
    setTabOrder(m_okButton, m_helpButton);
    m_okButton->setFocus();

    connect(m_okButton, &QPushButton::clicked, this, &AboutWindow::confirmStart);
    connect(m_helpButton, &QPushButton::clicked, this, &AboutWindow::openHelp);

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
