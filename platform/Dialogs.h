#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Message, input and save-file boxes. The windows ask through this so tests answer.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical };
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };

    virtual ~Dialogs() = default;
    virtual Answer message(QWidget *parent, const QString &title, const QString &text, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // The same box kept above every other window, for what must not be missed
    // (the alarm). Doubles that do not care see a plain message.
    virtual Answer messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon)
    {
        return message(parent, title, text, icon, Buttons::Ok);
    }
    // An empty text on Cancel.
    virtual QString input(QWidget *parent, const QString &title, const QString &prompt,
                          const QString &initial = {}) = 0;
    // An empty path on Cancel.
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter) = 0;
};

// The real boxes. Input boxes open 3000 twips from the screen's left and top.
class QtDialogs final : public Dialogs {
public:
    Answer message(QWidget *parent, const QString &title, const QString &text, Icon icon, Buttons buttons) override;
    Answer messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon) override;
    QString input(QWidget *parent, const QString &title, const QString &prompt, const QString &initial) override;
    QString saveFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter) override;
};
