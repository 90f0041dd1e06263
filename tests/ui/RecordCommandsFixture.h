#pragma once

#include "MainWindowFixture.h"
#include "core/datafile/DataFileLock.h"
#include "core/datafile/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

// A main window over a data file of known records, after a "全部" query, for
// the commands that change stored records. Today is Friday 16 May 2025.
struct RecordCommandsFixture : MainWindowFixture {
    static QList<ScheduleRecord> sampleRecords()
    {
        return {
            {"05-12", "08:30", "交季度报表", "指定那天"}, // 1: a fixed date that has come
            {"05-16", "09:00", "今天的例会", "提早一天"}, // 2: today
            {"每天", "07:00", "晨练", "指定那天"},        // 3: recurring
            {"06-01", "10:00", "下月的事", "指定那天"},   // 4: still to come
            {"01-10", "10:00", "年初的事", "提早两天"},   // 5: the year plays no part
            {"12-20", "16:00", "年底总结", "工作完成"},   // 6: already marked
        };
    }

    static QByteArray bytesOf(const QList<ScheduleRecord> &records)
    {
        QByteArray bytes;
        for (const ScheduleRecord &record : records) {
            QByteArray line;
            if (!ScheduleFile::encodeLine(record, line))
                qFatal("sample record cannot be written");
            bytes += line;
        }
        return bytes;
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool writeBytes(const QString &path, const QByteArray &bytes,
                           QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(path);
        return file.open(mode) && file.write(bytes) == bytes.size();
    }

    QString dataPath() const { return path(kDataFileName); }
    QByteArray fileBytes() const { return readBytes(dataPath()); }

    // The window over the given file content, after a query for `period`.
    MainWindow &openWith(const QByteArray &bytes, const QString &period = QStringLiteral("全部"))
    {
        if (!writeBytes(dataPath(), bytes))
            qFatal("cannot write the data file");
        MainWindow &w = open();
        query(period);
        return w;
    }
    MainWindow &openWithSample() { return openWith(bytesOf(sampleRecords())); }

    // The window over the sample for a refusal case: "damaged" ends the file in a
    // line that is not whole; "appended" has another program add a line after the
    // query. Returns the file's bytes as the case leaves them.
    QByteArray openForRefusal(const QString &how)
    {
        QByteArray bytes = bytesOf(sampleRecords());
        if (how == QLatin1String("damaged"))
            bytes += "\"05-01\",\"08:00\",\"no closing quote\r\n";
        openWith(bytes);
        if (how == QLatin1String("appended")) {
            const QByteArray line = bytesOf({{"05-01", "08:00", "别的程序写的", "指定那天"}});
            if (!writeBytes(dataPath(), line, QIODevice::Append))
                qFatal("cannot append to the data file");
            bytes += line;
        }
        return bytes;
    }

    void query(const QString &period)
    {
        control<QComboBox>(*window, "Combo1")->setCurrentText(period);
        window->queryPeriod();
    }

    GridView &grid() { return *control<GridView>(*window, "MSFlexGrid1"); }
    void select(int row, int rowSel) { grid().selectRows(row, rowSel); }
    QAction &menuItem(const char *name) { return *control<QAction>(*window, name); }

    // What the program folder holds besides the data file and the writers'
    // lock file: nothing is left behind.
    QStringList folderEntries() const
    {
        QStringList entries =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.removeOne(kDataLockFileName);
        return entries;
    }
};
