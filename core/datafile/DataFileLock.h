#pragma once

#include "core/datafile/FileWriteResult.h"

#include <QString>

// The one lock every writer of the data file holds for its whole
// check-and-write: the entry form's and the terminal's append, every rewrite
// of the store, and any other code that adds records. An exclusive flock on
// "Tavrel.lock" beside the data file, not on the data file itself, which a
// rewrite replaces by a rename. Readers take no lock: the rename shows them
// the old file or the new one whole. The file locked is checked to be still
// the one at the name, and the data folder is locked after it: removing or
// replacing "Tavrel.lock" (a synced folder's tool may) lets no second writer in.
//
// Held from construction until destruction. The kernel drops it when its
// holder ends in any way, so a writer killed halfway never blocks the next.
// Locks of one process do not nest: a second object on the same folder waits
// for the first as another process would.
class DataFileLock {
public:
    // Waits for the lock of the data file in `folder`, at most waitMs.
    explicit DataFileLock(const QString &folder, int waitMs = kWaitMs);
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    bool held() const { return m_fd >= 0; }
    // Why the lock is not held, as a failed step of the write it guards.
    const FileWriteResult &failure() const { return m_failure; }

    static QString path(const QString &folder);

    // Long enough for any writer's check-and-write (a rewrite of the largest
    // file takes well under a second), short enough that a stopped writer
    // makes the next one fail with a message rather than hang.
    static constexpr int kWaitMs = 10000;

private:
    int m_fd = -1;       // Tavrel.lock, the lock every copy of the program takes
    int m_folderFd = -1; // the data folder, locked too: see the constructor
    FileWriteResult m_failure;
};

inline const QString kDataLockFileName = QStringLiteral("Tavrel.lock");
