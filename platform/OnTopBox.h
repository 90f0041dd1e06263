#pragma once

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The box kept above every other window (the alarm): an icon, the text and a
// row of buttons, 确定 first and default, then the caller's own. A text taller
// than about two thirds of the screen scrolls inside the box, so that the
// title bar and the buttons stay on the screen at any scale.
class OnTopBox : public QDialog {
    Q_OBJECT
public:
    OnTopBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
             const QStringList &moreButtons);

    // 0 for 确定 (also Enter, Esc and the close box), i + 1 for the caller's button i.
    int answer() const { return m_answer; }

    // The share of the screen's height the text may fill before it scrolls.
    static constexpr double kTextHeightShare = 2.0 / 3.0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sizeText(const QString &text);
    void keepOnScreen();
    QRect screenArea() const;

    QPlainTextEdit *m_text = nullptr;
    int m_answer = 0;
};
