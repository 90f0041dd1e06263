#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

// Records every box a window asks for and answers from queues (Ok, empty text
// and Cancel in the save dialog when a queue runs dry). onMessage and onSaveFile
// run while the box or the save dialog "is open".
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };

    QList<Shown> messages;
    QQueue<Answer> answers;
    QQueue<QString> inputs;
    QList<SaveRequest> saveRequests;
    QQueue<SaveChoice> saveChoices;
    std::function<void()> onMessage;
    std::function<void()> onSaveFile;

    Answer message(QWidget *, const QString &title, const QString &text, Icon icon, Buttons buttons) override
    {
        messages.append({title, text, icon, buttons});
        if (onMessage)
            onMessage();
        return answers.isEmpty() ? Answer::Ok : answers.dequeue();
    }
    QString input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return inputs.isEmpty() ? QString() : inputs.dequeue();
    }
    SaveChoice saveFile(QWidget *, const SaveRequest &request) override
    {
        saveRequests.append(request);
        if (onSaveFile)
            onSaveFile();
        return saveChoices.isEmpty() ? SaveChoice() : saveChoices.dequeue();
    }
};
