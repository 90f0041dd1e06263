#pragma once

#include <QDialog>

struct CommandContext;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The window `day2` that 删除 opens: it lists the rows selected in the record
// grid, keeps that list up to date once a second while the list box does not
// have the focus, shows the minute, and on "确定" with the password of the
// minute removes the selected rows through the store in one step. Modeless and
// topmost; it deletes itself when closed.
class day2 : public QDialog {
    Q_OBJECT
public:
    explicit day2(const CommandContext &ctx, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtUserName = nullptr; // the list, read-only
    QLabel *lblLabels_1 = nullptr;         // "密码(&P):"
    QLineEdit *txtPassword = nullptr;
    QLabel *Label2 = nullptr; // the minute, in red
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTimer *Timer1 = nullptr;

    // The window's event handlers; public so tests drive them without waiting.
    void Timer1_Timer();
    void txtUserName_GotFocus();
    void txtUserName_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void fillList();
    void deleteConcernedRows();

    const CommandContext &m_ctx;
};
