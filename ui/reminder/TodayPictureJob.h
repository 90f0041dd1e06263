#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/grid/GridModel.h"
#include "output/GridPicture.h"

#include <QList>
#include <QString>
#include <optional>
#include <thread>

// Today's picture file, written on a thread of its own while the hand-over's
// ticks run, so that it is complete when the reminder window opens instead of
// holding the window back. It draws a copy of today's rows taken when it
// starts: the rows share their texts, so the copy costs little.
class TodayPictureJob {
public:
    TodayPictureJob() = default;
    TodayPictureJob(const TodayPictureJob &) = delete;
    TodayPictureJob &operator=(const TodayPictureJob &) = delete;
    ~TodayPictureJob();

    // Starts writing rows drawn in style to path, once a write still running has ended.
    void start(const QList<GridModel::Row> &rows, const GridPictureStyle &style, const QString &path);
    // How the write of exactly this picture went, once it has ended; nothing
    // when no write of it was started (today's list, its look or its file
    // changed since). Either way the job is then idle.
    std::optional<FileWriteResult> take(const QList<GridModel::Row> &rows, const GridPictureStyle &style,
                                        const QString &path);

private:
    void finish();

    std::thread m_thread;
    QList<GridModel::Row> m_rows;
    GridPictureStyle m_style;
    QString m_path;
    FileWriteResult m_result; // written by the thread, read after it has ended
    bool m_started = false;
};
