#pragma once

#include "platform/Shell.h"

#include <QList>
#include <utility>

// Remembers what the program asked the desktop to open.
class FakeShell final : public Shell {
public:
    QList<std::pair<QString, Show>> opened;
    bool result = true;
    bool open(const QString &path, Show show) override
    {
        opened.append({path, show});
        return result;
    }
};
