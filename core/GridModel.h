#pragma once

#include "core/AlarmRule.h"
#include "core/ScheduleRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <array>
#include <vector>

// A grid of rows of four texts with per-cell alignment, row heights and column
// widths (in twips), as the record grid and the today grid hold them. Row 0 is
// an ordinary row (the titles). Views render it; pictures draw from it.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kHeaderRowHeight = 400;
    static constexpr int kRecordRowHeight = 450;
    // The grid's default alignment: text left, vertically centred.
    static constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr Qt::Alignment kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr Qt::Alignment kCentre = Qt::AlignCenter;
    static constexpr int kRowHeightRole = Qt::UserRole + 1; // twips

    using Texts = std::array<QString, kColumns>;
    using Alignments = std::array<Qt::Alignment, kColumns>;

    struct Row {
        Texts texts;
        Alignments alignments{kDefaultAlignment, kDefaultAlignment, kDefaultAlignment, kDefaultAlignment};
        int heightTwips = kRecordRowHeight;
    };

    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Cuts the grid back to one empty row 0 (header height) and clears every cell.
    void resetToHeaderRow();
    void appendRow(const Row &row);
    void appendRows(const QList<Row> &rows);

    const Row &row(int r) const { return m_rows[r]; }
    const QList<Row> &rows() const { return m_rows; }
    QString text(int r, int c) const { return m_rows[r].texts[c]; }
    void setText(int r, int c, const QString &text);
    Qt::Alignment alignment(int r, int c) const { return m_rows[r].alignments[c]; }
    void setAlignment(int r, int c, Qt::Alignment alignment);
    int rowHeight(int r) const { return m_rows[r].heightTwips; }
    void setRowHeight(int r, int twips);

    int columnWidth(int c) const { return m_columnWidths[c]; }
    void setColumnWidth(int c, int twips);

    // What the alarm clock needs of row r, kept up to date with the texts.
    const AlarmKey &alarmKey(int r) const { return m_alarmKeys[r]; }

signals:
    void rowHeightChanged(int row);
    void columnWidthChanged(int column);

private:
    void refreshAlarmKey(int r);

    QList<Row> m_rows;
    std::vector<AlarmKey> m_alarmKeys;
    std::array<int, kColumns> m_columnWidths{1200, 800, 6600, 1100};
};

Q_DECLARE_TYPEINFO(GridModel::Row, Q_RELOCATABLE_TYPE);

// The record grid's column titles.
namespace GridTitles {
inline const QString date = QStringLiteral("日期");
inline const QString time = QStringLiteral("时间");
inline const QString summary = QStringLiteral("T a v r e l");
inline const QString reminder = QStringLiteral("提示设定");
} // namespace GridTitles
