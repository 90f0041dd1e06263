#pragma once

#include <QString>

// One copy of the program per user and data file on this machine. The first
// copy holds a lock for as long as this object lives; a later copy's
// acquire() says another copy runs.
//
// The lock is the system's advisory lock (flock) on a lock file: the kernel
// drops it when its holder ends in any way, so a copy that crashed or was
// killed never blocks the next start, and whatever the file holds (the
// holder's process id, written for people) does not count. A copy ending
// normally removes its file; a start that finds the name leading to another
// file than the one it locked tries again, so a copy ending at the same
// moment cannot leave two holders.
//
// Where the lock lives depends only on the user id and the data folder, never
// on the environment (a terminal and a desktop session differ there) or on
// what the session manager has made so far: the names carry the data folder's
// device and inode numbers, so every path to it (a link, a bind mount) gives
// the same name, and they sit in the program's own folder "/tmp/Tavrel-<uid>"
// (privateFolder()), which stays while the user is logged in, where the
// session's runtime folder appears after the first programs start and is
// replaced at a new login. Not in the data folder itself: that may be a folder
// synced between machines, whose lock would stop this one. The local socket
// through which a second start reaches the running copy (InstanceChannel)
// sits beside the lock.
class SingleInstance {
public:
    enum class Result {
        Acquired,         // this object holds the lock (already or now)
        RunningElsewhere, // a running copy holds it
        Failed,           // the lock file cannot be created (problem() says why)
    };

    explicit SingleInstance(const QString &dataFolder);
    // The lock of dataFolder in lockFolder instead of privateFolder().
    SingleInstance(const QString &dataFolder, const QString &lockFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    Result acquire();
    bool isHeld() const { return m_fd >= 0; }
    // A Chinese sentence naming the lock file after Failed.
    QString problem() const { return m_problem; }

    // The user's private folder for the lock and the socket:
    // "<tempBase>/Tavrel-<uid>", made when missing and checked to be a real
    // folder of this user closed to everyone else. Empty when that name is
    // taken by anything else.
    static QString privateFolder(const QString &tempBase = QStringLiteral("/tmp"));
    // "Tavrel-<device>-<inode>" of the data folder: one name for every path
    // that leads to it. A folder that cannot be looked at is named by a hash
    // of its path.
    static QString baseName(const QString &dataFolder);
    static QString lockFilePath(const QString &dataFolder);
    // The socket's full path beside the lock; empty when that path is too long
    // for a local socket or there is no private folder.
    static QString channelName(const QString &dataFolder);

private:
    QString m_path;
    int m_fd = -1;
    bool m_noFolder = false; // no private folder could be used
    QString m_problem;
};
