#pragma once

#include "platform/Shell.h"

#include <QList>
#include <utility>

// Remembers what the program asked the desktop to open; result is the answer
// at once, and the answers to come are kept so a test gives them later.
class FakeShell final : public Shell {
public:
    QList<std::pair<QString, Show>> opened;
    QList<Answer> pendingAnswers;
    bool result = true;
    bool open(const QString &path, Show show = Show::Normal, Answer answered = {}) override
    {
        opened.append({path, show});
        if (result && answered)
            pendingAnswers.append(std::move(answered));
        return result;
    }
    // The opener of the index-th open still pending ends with this answer.
    void answer(qsizetype index, bool openedFile)
    {
        const Answer answered = pendingAnswers.takeAt(index);
        answered(openedFile);
    }
};
