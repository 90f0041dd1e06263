// Today's picture begun on a thread: its result is handed over only for the
// very list, look and file it was begun for.
#include "core/grid/GridModel.h"
#include "ui/reminder/TodayPictureJob.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

QList<GridModel::Row> todayRows(int due)
{
    QList<GridModel::Row> rows(2);
    rows[0].texts[0] = QStringLiteral("提示");
    rows[1].texts = {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("T a v r e l"),
                     QStringLiteral("提示设定")};
    for (int i = 0; i < due; ++i)
        rows.emplaceBack().texts = {QStringLiteral("每天"), QStringLiteral("08:00"), QStringLiteral("晨会"),
                                    QStringLiteral("指定那天")};
    return rows;
}

} // namespace

class TodayPictureJobTest : public QObject {
    Q_OBJECT
private slots:
    void handsOverOnlyWhatItWasBegunFor_data();
    void handsOverOnlyWhatItWasBegunFor();
};

void TodayPictureJobTest::handsOverOnlyWhatItWasBegunFor_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("the list read again") << "rows" << false;
    QTest::newRow("the cells' sizes") << "style" << false;
    QTest::newRow("the file's name") << "path" << false;
}

void TodayPictureJobTest::handsOverOnlyWhatItWasBegunFor()
{
    QFETCH(QString, change);
    QFETCH(bool, handedOver);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("5-16.bmp"));
    QList<GridModel::Row> rows = todayRows(3);
    GridPictureStyle style;
    TodayPictureJob job;
    job.start(rows, style, path);

    QString asked = path;
    if (change == QLatin1String("rows"))
        rows = todayRows(3); // the same texts, but a list of its own
    else if (change == QLatin1String("style"))
        style.measures.rowHeight += 15;
    else if (change == QLatin1String("path"))
        asked = folder.filePath(QStringLiteral("1-5.bmp"));
    const std::optional<FileWriteResult> result = job.take(rows, style, asked);
    QCOMPARE(result.has_value(), handedOver);
    // The write has ended either way, and the job is idle again.
    QVERIFY(QFile::exists(path));
    QCOMPARE(QImageReader(path).size().height(), 27 + 3 * 30 + 30);
    if (result)
        QVERIFY(result->ok());
    QVERIFY(!job.take(rows, style, asked));
}

QTEST_MAIN(TodayPictureJobTest)
#include "test_today_picture_job.moc"
