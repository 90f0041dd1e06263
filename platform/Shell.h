#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Opens a document with the program the desktop associates with it.
class Shell {
public:
    enum class Show { Normal, Maximised };
    // The opener's own answer, which may come long after open() returned:
    // whether the desktop opened the file.
    using Answer = std::function<void(bool opened)>;
    virtual ~Shell() = default;
    // False at once when the file is missing or no opener could be started.
    // Otherwise the opener runs on without blocking, and answered, when given,
    // is called once from the event loop when it has ended (callers tell the
    // user of a failure, see ui/common/DocumentOpening).
    virtual bool open(const QString &path, Show show = Show::Normal, Answer answered = {}) = 0;
};

class DesktopShell final : public Shell {
public:
    DesktopShell();
    ~DesktopShell() override;
    DesktopShell(const DesktopShell &) = delete;
    DesktopShell &operator=(const DesktopShell &) = delete;

    bool open(const QString &path, Show show = Show::Normal, Answer answered = {}) override;

private:
    // Parent of the running openers; an answer that comes after the shell is
    // gone is dropped with it.
    QObject m_openers;
};
