#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// How a grid looks, on screen and in every picture drawn of it: one font, the
// window's text and background colours, dark grey lines, a green selection and
// grey beyond the last row.
struct GridLook {
    QFont font = QFont(QStringLiteral("System"), 12, QFont::Bold);
    QColor textColour = QColor(Qt::black);            // window text
    QColor background = QColor(Qt::white);            // window background
    QColor gridLineColour = QColor(0x40, 0x40, 0x40); // &H00404040&
    QColor selectionColour = QColor(0, 128, 0);       // &H00008000&
    QColor highlightTextColour = QColor(Qt::white);
    QColor beyondLastRowColour = QColor(0x80, 0x80, 0x80);

    // The same look as a style sheet for a table view.
    QString styleSheet() const;

    friend bool operator==(const GridLook &, const GridLook &) = default;
};
