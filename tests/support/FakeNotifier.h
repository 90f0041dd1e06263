#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <utility>

// Records every alarm handed to the desktop's notifications; answers with result.
class FakeNotifier final : public Notifier {
public:
    QList<std::pair<QString, QString>> sent;      // title, text
    QList<QList<NotificationAction>> actionsSent; // one list per notification
    bool result = true;
    bool notify(const QString &title, const QString &text) override
    {
        sent.append({title, text});
        actionsSent.append(QList<NotificationAction>());
        return result;
    }
    bool notifyWithActions(const QString &title, const QString &text, const QList<NotificationAction> &actions) override
    {
        sent.append({title, text});
        actionsSent.append(actions);
        return result;
    }
};
