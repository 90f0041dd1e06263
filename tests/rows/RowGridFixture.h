#pragma once

#include "core/grid/RecordGrid.h"

#include <QStringList>

// Fills a record grid: the column titles in row 0, then one row per text
// "date|time|summary|setting" (missing parts are empty).
inline void fillRecordGrid(GridModel &grid, const QStringList &rows)
{
    QList<GridModel::Row> records{RecordGrid::titleRow()};
    for (const QString &text : rows) {
        const QStringList parts = text.split(u'|');
        GridModel::Row row;
        for (int c = 0; c < GridModel::kColumns && c < parts.size(); ++c)
            row.texts[size_t(c)] = parts[c];
        records.append(row);
    }
    grid.replaceRows(records);
}

#include "core/rules/Notice.h"

#include <QTest>

// Readable failures when two boxes differ.
inline char *toString(const Notice &notice)
{
    return QTest::toString(QStringLiteral("Notice{%1 | %2 | icon %3 | buttons %4}")
                               .arg(notice.title, notice.text)
                               .arg(int(notice.icon))
                               .arg(int(notice.buttons)));
}

inline char *toString(const InputRequest &input)
{
    return QTest::toString(QStringLiteral("InputRequest{%1 | %2}").arg(input.title, input.prompt));
}
