#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <array>
#include <vector>

// A grid of rows of four texts with per-cell alignment, as the record grid and
// the today grid hold them. Row 0 is an ordinary row (the titles). Views render
// it and pictures draw from it, each measuring the cells itself.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    // The grid's default alignment: text left, vertically centred.
    static constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr Qt::Alignment kCentre = Qt::AlignCenter;

    using Texts = std::array<QString, kColumns>;
    using Alignments = std::array<Qt::Alignment, kColumns>;

    struct Row {
        Texts texts;
        Alignments alignments{kDefaultAlignment, kDefaultAlignment, kDefaultAlignment, kDefaultAlignment};
    };

    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Cuts the grid back to one empty row 0 and clears every cell.
    void resetToHeaderRow();
    void appendRow(const Row &row);
    void appendRows(const QList<Row> &rows);
    // Removes rows first..first+count-1 in one step (one signal for the views).
    void removeRowRange(int first, int count);
    // Replaces every row at once, for a grid read again; at least row 0 must remain.
    void replaceRows(QList<Row> rows);
    // Puts the rows in a new order in one step: order lists, for each new row,
    // the row it was. Views learn where each row went through rowsRemapped.
    void rearrangeRows(const QList<int> &order);
    // Removes every row whose flag is set (one flag per row), moving the kept
    // rows up in place: one step for the views however scattered the rows are.
    void removeFlaggedRows(const std::vector<bool> &flagged);

    const Row &row(int r) const { return m_rows[r]; }
    const QList<Row> &rows() const { return m_rows; }
    const QString &text(int r, int c) const { return m_rows[r].texts[c]; }
    void setText(int r, int c, const QString &text);
    // The texts of every column of row r, told to the views as one change of the row.
    void setTexts(int r, const Texts &texts);
    Qt::Alignment alignment(int r, int c) const { return m_rows[r].alignments[c]; }
    void setAlignment(int r, int c, Qt::Alignment alignment);

protected:
    // Fills the grid again in place, for a grid read again row by row: every
    // row goes but their room stays, so reading the same list again reuses it.
    // Rows are added with appendRefillRow; the views learn of the new rows at
    // finishRefill, in one step, and must not be asked to draw in between.
    void startRefill(qsizetype rowsToReserve);
    Row &appendRefillRow() { return m_rows.emplaceBack(); }
    // At least row 0 remains.
    void finishRefill();

signals:
    // After a one-step rearrangement or removal (a model reset that kept rows):
    // for each former row, the row it is now, or -1 when it was removed.
    void rowsRemapped(const QList<int> &newRowOfOld);

private:
    QList<Row> m_rows;
};

Q_DECLARE_TYPEINFO(GridModel::Row, Q_RELOCATABLE_TYPE);
