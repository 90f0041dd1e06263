#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/rules/Notice.h"

#include <QString>

class Dialogs;
class QWidget;

// The one way a failed write reaches the user: the file named in full, the
// step that failed and why, in Chinese, and what follows for the user.
// `what` names the file's role ("今日提示表格", "Tavrel记录文件"); `consequence`
// is a sentence that follows on a line of its own, or empty.
// A write that may have stored its content all the same says so instead.
Notice writeFailureNotice(const QString &what, const QString &path, const FileWriteResult &result,
                          const QString &consequence = {});

// Shows writeFailureNotice over parent.
void reportWriteFailure(Dialogs &dialogs, QWidget *parent, const QString &what, const QString &path,
                        const FileWriteResult &result, const QString &consequence = {});
