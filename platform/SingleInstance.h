#pragma once

#include <QLockFile>
#include <QString>

// One copy of the program per user and data folder. The first copy holds a lock
// file for as long as this object lives; a later copy's acquire() says another
// copy runs. A copy that crashed or was killed leaves a lock whose process is
// gone, and the next start takes it over; so does a lock file whose holder
// cannot be read (empty or foreign content) when no process keeps it locked.
//
// The lock lives in a private place: the session's runtime folder
// ($XDG_RUNTIME_DIR, only the user can enter it) or, without one, the data
// folder itself. The local socket through which a second start reaches the
// running copy (InstanceChannel) sits beside it.
//
// The lock file records the process's application name and a holder counts as
// alive only while its executable carries that name, so the application name
// must stay the executable's file name (Qt's default).
class SingleInstance {
public:
    enum class Result {
        Acquired,         // this object holds the lock (already or now)
        RunningElsewhere, // a running copy holds it
        Failed,           // the lock file cannot be created (problem() says why)
    };

    explicit SingleInstance(const QString &dataFolder);
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    Result acquire();
    bool isHeld() const { return m_lock.isLocked(); }
    // A Chinese sentence naming the lock file after Failed.
    QString problem() const { return m_problem; }

    // The folder of the lock and the socket: the runtime folder when the
    // session has one, otherwise the data folder.
    static QString lockFolder(const QString &dataFolder);
    static QString lockFilePath(const QString &dataFolder);
    // The socket's full path beside the lock; empty when that path is too long
    // for a local socket (a deep data folder without a runtime folder).
    static QString channelName(const QString &dataFolder);

private:
    bool takeOverUnreadableLock();

    QString m_path;
    QLockFile m_lock;
    QString m_problem;
};
