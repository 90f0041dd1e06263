#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// What the save dialog offers: its title, the folder it opens in, the name it
// proposes and the file types as Qt name filters, the first preselected. It asks
// before replacing an existing file.
struct SaveRequest {
    QString title;
    QString folder;
    QString fileName;
    QStringList filters;
};

// What the user chose: the path (empty on Cancel) and the index in the request's
// filters of the type chosen (-1 on Cancel).
struct SaveChoice {
    QString path;
    int filterIndex = -1;
};

// What the open dialog offers: its title, the folder it opens in and the file
// types as Qt name filters, the first preselected.
struct OpenRequest {
    QString title;
    QString folder;
    QStringList filters;
};

// Message, input, open-file and save-file boxes. The windows ask through this so tests answer.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical };
    enum class Buttons { Ok, OkCancel, YesNo };
    // Yes answers as Ok, No as Cancel.
    enum class Answer { Ok, Cancel };

    virtual ~Dialogs() = default;
    virtual Answer message(QWidget *parent, const QString &title, const QString &text, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // A box kept above every other window, for what must not be missed (the
    // alarm): 确定, then moreButtons in their order. Returns 0 for 确定 (also
    // Enter, Esc and the close box) and i + 1 for moreButtons[i]. Doubles that
    // do not care see a plain message answered with 确定.
    virtual int messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon,
                             const QStringList &moreButtons = {})
    {
        Q_UNUSED(moreButtons)
        message(parent, title, text, icon, Buttons::Ok);
        return 0;
    }
    // Closes the box messageOnTop is showing, as its button would; nothing
    // when none is open. For what the user answered elsewhere (the alarm's
    // notification).
    virtual void closeMessageOnTop() {}
    // An empty text on Cancel.
    virtual QString input(QWidget *parent, const QString &title, const QString &prompt,
                          const QString &initial = {}) = 0;
    virtual SaveChoice saveFile(QWidget *parent, const SaveRequest &request) = 0;
    // The existing file chosen; empty on Cancel.
    virtual QString openFile(QWidget *parent, const OpenRequest &request) = 0;
};

// The real boxes. Input boxes open 3000 twips from the screen's left and top.
class QtDialogs final : public Dialogs {
public:
    Answer message(QWidget *parent, const QString &title, const QString &text, Icon icon, Buttons buttons) override;
    int messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon,
                     const QStringList &moreButtons = {}) override;
    void closeMessageOnTop() override;
    QString input(QWidget *parent, const QString &title, const QString &prompt, const QString &initial) override;
    SaveChoice saveFile(QWidget *parent, const SaveRequest &request) override;
    QString openFile(QWidget *parent, const OpenRequest &request) override;

private:
    QPointer<QDialog> m_onTopBox; // the box messageOnTop shows, while it is open
};
