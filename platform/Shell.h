#pragma once

#include <QString>

// Opens a document with the program the desktop associates with it.
class Shell {
public:
    enum class Show { Normal, Maximised };
    virtual ~Shell() = default;
    // False when the file is missing or nothing could open it (callers tell the
    // user, see ui/DocumentOpening).
    virtual bool open(const QString &path, Show show = Show::Normal) = 0;
};

class DesktopShell final : public Shell {
public:
    bool open(const QString &path, Show show) override;
};
