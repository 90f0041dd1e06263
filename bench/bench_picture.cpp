// Today's picture as the hand-over writes it: every row of a today grid of
// 10,714 due items drawn in bands and written as "M-D.bmp" through the one
// whole-file writer. The counter "bytes" is the size of the file produced.
#include "RecordGenerator.h"
#include "core/grid/RecordGrid.h"
#include "output/GridPicture.h"
#include "ui/common/ProgramLook.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A today grid as the start-up load leaves it: its title row, the header row
// and count due rows.
void fillTodayGrid(GridModel &today, int count)
{
    today.resetToHeaderRow();
    today.setText(0, 0, QStringLiteral("提示"));
    today.setText(0, 2, QStringLiteral("今天: 5月16日星期五      有%1条工作提示 ").arg(count));
    const GridModel::Row header = RecordGrid::titleRow();
    today.appendRow(header);
    QList<GridModel::Row> rows;
    for (const ScheduleRecord &record : generateRecords(count))
        rows.append(RecordGrid::recordRow(record));
    today.appendRows(rows);
}

void BM_TodayPicture(benchmark::State &state)
{
    QTemporaryDir folder;
    GridModel today;
    fillTodayGrid(today, static_cast<int>(state.range(0)));
    const GridPictureStyle style(programGridLook(QApplication::palette()));
    const QString path = folder.filePath(QStringLiteral("5-16.bmp"));
    for (auto _ : state) {
        if (!saveGridPictureBmp(today, style, path).ok()) {
            state.SkipWithError("the picture could not be written");
            return;
        }
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["rows"] = today.rowCount();
}
BENCHMARK(BM_TodayPicture)->Arg(10714)->Unit(benchmark::kMillisecond);

} // namespace
