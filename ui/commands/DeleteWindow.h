#pragma once

#include "core/grid/GridModel.h"

#include <QDialog>
#include <QList>

struct CommandContext;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The window `day2` that 删除 opens: it lists the rows selected in the record
// grid, keeps that list up to date once a second while the list box does not
// have the focus (and whenever the focus leaves the window), shows the minute, and on "确定" with the password of the
// minute removes the selected rows through the store in one step. Modeless and
// topmost; it deletes itself when closed.
class DeleteWindow : public QDialog {
    Q_OBJECT
public:
    explicit DeleteWindow(const CommandContext &ctx, QWidget *parent = nullptr);
    ~DeleteWindow() override;

    // The window's event handlers; public so tests drive them without waiting.
    void refreshRowList();
    void rowListFocused();
    void rowListLeft();
    // The focus left for another window (the main window, where the user may
    // select other rows): the next tick lists what is selected there.
    void windowLeft();
    void confirmDelete();
    void cancelDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void checkAndDelete();
    void createControls();
    void loadForm();
    void fillList();
    // Whether the rows were removed; a refusal or a failure is told.
    bool deleteConcernedRows();

    QLabel *m_promptLabel = nullptr;
    QPlainTextEdit *m_rowList = nullptr; // the list, read-only
    QLabel *m_passwordCaption = nullptr; // "密码(&P):"
    QLineEdit *m_passwordBox = nullptr;
    QLabel *m_minuteLabel = nullptr; // the minute, in red
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer *m_refreshTimer = nullptr;
    const CommandContext &m_ctx;
    // The rows the list shows, as the user reads them before confirming.
    QList<GridModel::Texts> m_listedRows;
    QMetaObject::Connection m_focusWatch; // the focus leaving for another window
    // A box of "确定" is waiting in its own event loop; the window closed then
    // is deleted once the box has returned.
    bool m_confirming = false;
    bool m_closedWhileConfirming = false;
};
