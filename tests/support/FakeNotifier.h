#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <utility>

// Records every alarm handed to the desktop's notifications and every withdrawal.
class FakeNotifier final : public Notifier {
public:
    QList<std::pair<QString, QString>> sent; // title, text
    QList<QList<Action>> actionsSent;
    int withdrawn = 0;
    using Notifier::notify;
    void notify(const QString &title, const QString &text, const QList<Action> &actions) override
    {
        sent.append({title, text});
        actionsSent.append(actions);
    }
    void withdraw() override { ++withdrawn; }
    // As if the user chose the action of key on the notification.
    void invoke(const QString &key) { emit actionInvoked(key); }
};
