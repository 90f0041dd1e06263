#include "ui/reminder/TodayPictureJob.h"

#include "ui/common/StepTiming.h"

TodayPictureJob::~TodayPictureJob()
{
    finish();
}

void TodayPictureJob::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TodayPictureJob::start(const QList<GridModel::Row> &rows, const GridPictureStyle &style, const QString &path)
{
    // Two writes of one file at once would each replace the other's.
    finish();
    m_rows = rows;
    m_style = style;
    m_path = path;
    m_started = true;
    m_thread = std::thread([this] {
        const StepTiming timing("picture-file");
        GridModel grid;
        grid.replaceRows(m_rows);
        m_result = saveGridPictureBmp(grid, m_style, m_path);
    });
}

std::optional<FileWriteResult> TodayPictureJob::take(const QList<GridModel::Row> &rows, const GridPictureStyle &style,
                                                     const QString &path)
{
    finish();
    // The very rows it drew: a list changed since has data of its own.
    const bool same = m_started && rows.constData() == m_rows.constData() && rows.size() == m_rows.size() &&
                      style == m_style && path == m_path;
    m_started = false;
    m_rows = {};
    if (!same)
        return std::nullopt;
    return m_result;
}
