#pragma once

#include "ui/common/Services.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QFrame;

// The About window the program starts with. "确定" (also Enter and Esc) creates
// the main window hidden and closes this one; its close box ends the program.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // confirm creates the main window; it runs once, when the user confirms.
    AboutWindow(Services services, QString operatingSystemName, std::function<void()> confirm,
                QWidget *parent = nullptr);

    // "《Tavrel》运行在 <system> " over the credits; without a name, the title alone.
    static QString titleText(const QString &operatingSystemName);
    static QString versionText(const QString &operatingSystemName);

    void confirmStart();
    void openHelp();

protected:
    void reject() override; // Esc means "确定"
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QFrame *m_separatorDark = nullptr;
    QFrame *m_separatorLight = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    Services m_services;
    std::function<void()> m_confirm;
    bool m_confirmed = false;
};
