#include "core/datafile/ScheduleRecord.h"
#include "ui/reminder/ShownGridPicture.h"

#include <QPainter>
#include <QTest>

namespace {

// A title row, a header row and records whose texts differ from row to row,
// some aligned otherwise than the rest.
void fill(GridModel &grid, int records)
{
    grid.setTexts(0, {QStringLiteral("提示"), QString(),
                      QStringLiteral("今天: 5月16日星期五      有%1条工作提示 ").arg(records), QString()});
    QList<GridModel::Row> rows;
    GridModel::Row header;
    header.texts = {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("工作提要"),
                    QStringLiteral("提示设定")};
    header.alignments.fill(GridModel::kCentre);
    rows.append(header);
    for (int i = 0; i < records; ++i) {
        GridModel::Row row;
        row.texts = {QStringLiteral("05-16"), QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')),
                     QStringLiteral("第%1项 工作").arg(i), ReminderSettings::onTheDay};
        if (i % 3 == 0)
            row.alignments[1] = GridModel::kCentre;
        rows.append(row);
    }
    grid.appendRows(rows);
}

} // namespace

class TestShownGridPicture : public QObject {
    Q_OBJECT
private slots:
    void paintedInStripsAsOneImage_data();
    void paintedInStripsAsOneImage();
    void sizeIsTheWholeGrid();
    void keepsTheRowsItWasTakenWith();
};

void TestShownGridPicture::paintedInStripsAsOneImage_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("strip"); // pixel rows painted at a time, as a window exposes them
    QTest::addColumn<bool>("selected");
    QTest::newRow("at once") << 10 << 1.0 << 100000 << false;
    QTest::newRow("strips across rows") << 10 << 1.0 << 7 << false;
    QTest::newRow("single pixel rows") << 4 << 1.0 << 1 << false;
    QTest::newRow("twice the pixels, strips") << 10 << 2.0 << 11 << false;
    QTest::newRow("selection, strips") << 10 << 1.0 << 13 << true;
    QTest::newRow("selection, twice the pixels") << 10 << 2.0 << 29 << true;
    QTest::newRow("more rows than one band") << 300 << 1.0 << 100000 << false;
}

// Whatever parts the window asks for, the pixels are those of one image of the whole grid.
void TestShownGridPicture::paintedInStripsAsOneImage()
{
    QFETCH(int, records);
    QFETCH(qreal, ratio);
    QFETCH(int, strip);
    QFETCH(bool, selected);
    GridModel grid;
    fill(grid, records);
    GridPictureStyle style;
    if (selected)
        style.selection = GridCellRange{5, 3, 3, 1}; // rows 3..5, columns 1..3, given backwards
    const QImage whole = renderGridImage(grid, style, ratio);
    QVERIFY(!whole.isNull());

    const ShownGridPicture picture(grid, style);
    QImage painted(whole.size(), QImage::Format_RGB32);
    painted.setDevicePixelRatio(ratio);
    painted.fill(Qt::magenta); // whatever is not painted shows
    for (int top = 0; top < picture.size().height(); top += strip) {
        QPainter painter(&painted);
        const QRect area(0, top, picture.size().width(), strip);
        painter.setClipRect(area);
        picture.paint(painter, area);
    }
    QCOMPARE(painted.convertToFormat(QImage::Format_RGB32), whole.convertToFormat(QImage::Format_RGB32));
}

void TestShownGridPicture::sizeIsTheWholeGrid()
{
    GridModel grid;
    fill(grid, 2000); // 60,000 pixels: more than one image may hold
    const ShownGridPicture picture(grid, GridPictureStyle());
    // Title row 27 pixels, every other row 30; columns 80, 53, 440 and 73.
    QCOMPARE(picture.size(), QSize(646, 27 + 2001 * 30));
    QCOMPARE(picture.rowAt(0), 0);
    QCOMPARE(picture.rowAt(26), 0);
    QCOMPARE(picture.rowAt(27), 1);
    QCOMPARE(picture.rowAt(27 + 2001 * 30 - 1), 2001);
    QCOMPARE(picture.rowAt(27 + 2001 * 30 + 500), 2001);
    QCOMPARE(picture.rowTop(2001), 27 + 2000 * 30);
}

// The picture keeps the rows it was taken with: a later change of the grid does not reach it.
void TestShownGridPicture::keepsTheRowsItWasTakenWith()
{
    GridModel grid;
    fill(grid, 20);
    const ShownGridPicture picture(grid, GridPictureStyle());
    const QRect row10(0, picture.rowTop(10), picture.size().width(), 30);
    const auto paintRow = [&row10](const ShownGridPicture &shown) {
        QImage image(row10.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(-row10.topLeft());
        shown.paint(painter, row10);
        return image;
    };
    const QImage before = paintRow(picture);
    grid.setText(10, 2, QStringLiteral("改过的工作"));
    QCOMPARE(paintRow(picture), before);
    QVERIFY(paintRow(ShownGridPicture(grid, GridPictureStyle())) != before);
}

QTEST_MAIN(TestShownGridPicture)
#include "test_shown_grid_picture.moc"
