#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

// Records every box a window asks for and answers from queues (Ok, empty text
// and Cancel in the save dialog when a queue runs dry). onMessage, onInput and
// onSaveFile run while the box or the dialog "is open".
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };

    struct Asked {
        QString title;
        QString prompt;
        QString initial;
    };

    QList<Shown> messages;
    QQueue<Answer> answers;
    QList<Asked> inputsAsked;
    QQueue<QString> inputs;
    QList<SaveRequest> saveRequests;
    QQueue<SaveChoice> saveChoices;
    std::function<void()> onMessage;
    std::function<void()> onInput;
    std::function<void()> onSaveFile;
    QList<OpenRequest> openRequests;
    QQueue<QString> openChoices;
    // The boxes shown by messageOnTop (also in messages), the buttons the
    // latest offered besides 确定, its answers (0, 确定, when the queue runs
    // dry or the box was closed from outside), and how often a caller closed
    // such a box from outside.
    int onTopShown = 0;
    int onTopClosed = 0;
    bool onTopOpen = false;
    QStringList onTopButtons;
    QQueue<int> onTopAnswers;

    Answer message(QWidget *, const QString &title, const QString &text, Icon icon, Buttons buttons) override
    {
        messages.append({title, text, icon, buttons});
        if (onMessage)
            onMessage();
        return answers.isEmpty() ? Answer::Ok : answers.dequeue();
    }
    int messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon,
                     const QStringList &moreButtons = {}) override
    {
        ++onTopShown;
        onTopOpen = true;
        onTopButtons = moreButtons;
        const int closedBefore = onTopClosed;
        message(parent, title, text, icon, Buttons::Ok);
        onTopOpen = false;
        const int answer = onTopAnswers.isEmpty() ? 0 : onTopAnswers.dequeue();
        return onTopClosed != closedBefore ? 0 : answer;
    }
    void closeMessageOnTop() override
    {
        if (onTopOpen)
            ++onTopClosed;
    }
    QString input(QWidget *, const QString &title, const QString &prompt, const QString &initial) override
    {
        inputsAsked.append({title, prompt, initial});
        if (onInput)
            onInput();
        return inputs.isEmpty() ? QString() : inputs.dequeue();
    }
    SaveChoice saveFile(QWidget *, const SaveRequest &request) override
    {
        saveRequests.append(request);
        if (onSaveFile)
            onSaveFile();
        return saveChoices.isEmpty() ? SaveChoice() : saveChoices.dequeue();
    }
    QString openFile(QWidget *, const OpenRequest &request) override
    {
        openRequests.append(request);
        return openChoices.isEmpty() ? QString() : openChoices.dequeue();
    }
};
