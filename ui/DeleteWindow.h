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
class DeleteWindow : public QDialog {
    Q_OBJECT
public:
    explicit DeleteWindow(const CommandContext &ctx, QWidget *parent = nullptr);

    QLabel *promptLabel = nullptr;
    QPlainTextEdit *rowList = nullptr; // the list, read-only
    QLabel *passwordCaption = nullptr; // "密码(&P):"
    QLineEdit *passwordBox = nullptr;
    QLabel *minuteLabel = nullptr; // the minute, in red
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QTimer *refreshTimer = nullptr;

    // The window's event handlers; public so tests drive them without waiting.
    void refreshRowList();
    void rowListFocused();
    void rowListLeft();
    void confirmDelete();
    void cancelDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void loadForm();
    void fillList();
    void deleteConcernedRows();

    const CommandContext &m_ctx;
};
