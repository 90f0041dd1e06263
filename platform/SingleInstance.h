#pragma once

#include <QLockFile>
#include <QString>

// One copy of the program at a time. The first copy holds a lock file for as long
// as this object lives; a later copy's acquire() fails. A copy that crashed or was
// killed leaves a lock whose process is gone, and the next start takes it over.
//
// The key names what counts as "the same program": the program passes its own
// folder, so two installations in different folders run side by side.
//
// The lock file records the process's application name and a holder counts as
// alive only while its executable carries that name, so the application name
// must stay the executable's file name (Qt's default).
class SingleInstance {
public:
    explicit SingleInstance(const QString &key);
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this object holds the lock (already or now), false when another
    // running copy holds it or the lock file cannot be written.
    bool acquire();
    bool isHeld() const { return m_lock.isLocked(); }

    // The per-user lock file for a key.
    static QString lockFilePath(const QString &key);

private:
    QLockFile m_lock;
};
