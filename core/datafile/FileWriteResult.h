#pragma once

#include <QString>

// What writing a file did, for every file the program writes: nothing failed,
// or the step that failed and why, in the user's language. The file itself is
// named by whoever tells the user (see the window layer's write report).
struct FileWriteResult {
    QString step;   // e.g. "写入临时文件"; empty when every step worked
    QString reason; // e.g. "磁盘空间已满（No space left on device）"
    // The write failed, yet the new bytes may be in the file: they could not be
    // taken back, or the file was replaced but the folder could not be synced.
    // Whoever shows the file's content should read it again.
    bool mayBeStored = false;

    bool ok() const { return step.isEmpty(); }
    // "写入临时文件失败：磁盘空间已满（No space left on device）"; empty on success.
    QString detail() const { return ok() ? QString() : QStringLiteral("%1失败：%2").arg(step, reason); }
};
