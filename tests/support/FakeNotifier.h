#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <utility>

// Records every alarm handed to the desktop's notifications; answers with result.
class FakeNotifier final : public Notifier {
public:
    QList<std::pair<QString, QString>> sent; // title, text
    bool result = true;
    bool notify(const QString &title, const QString &text) override
    {
        sent.append({title, text});
        return result;
    }
};
