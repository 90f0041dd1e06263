#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <span>

class QIODevice;

// Writes the program's table files: code page 936, every line ended by CR LF,
// no byte-order mark, cells separated by commas and written as they stand, with
// no quotes or escapes (a comma inside a cell moves the cells after it one
// column on, which is how these tables have always been read).
//
// A character GBK cannot hold is written as '?'; the characters around it are
// kept. Every write is checked: after the first failure nothing more is written,
// every call returns false and errorString() says what went wrong.
class CsvWriter {
public:
    enum class CellEnd {
        Separator,     // "a,b,c"
        TrailingComma, // "a,b,c,": every cell followed by a comma, so the line ends with an empty cell
    };

    explicit CsvWriter(QIODevice &device);

    // One line holding text as it stands.
    bool writeLine(QStringView text);
    // One line of cells.
    bool writeCells(std::span<const QString> cells, CellEnd end = CellEnd::Separator);

    bool hasFailed() const { return !m_error.isEmpty(); }
    // Empty while every write has succeeded.
    QString errorString() const { return m_error; }
    // How many characters so far were written as '?'.
    qsizetype replacedCharacters() const { return m_replaced; }

private:
    // Encodes the texts into m_line, joined by the separator (and one after the
    // last when asked), then CR LF.
    template <typename Texts> void buildLine(const Texts &texts, char separator, bool separatorAfterLast);
    bool writeBuiltLine();

    QIODevice &m_device;
    QByteArray m_line; // the line being built; keeps its room from line to line
    QString m_error;
    qsizetype m_replaced = 0;
};
