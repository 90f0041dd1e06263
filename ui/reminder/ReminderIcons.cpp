/*
 * Draws the two 32 × 32 icons of the reminder window into new transparent images, one call per
 * icon. Each starts from blank(), paints its shapes at fixed pixel coordinates and then puts a
 * two-character caption on it through letter(). Outlines at coordinates ending in .5 fall on pixel
 * centres, so their one-pixel antialiased lines stay sharp.
 */
#include "ui/reminder/ReminderIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace ReminderIcons {

namespace {

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised data, so it is cleared to transparent before anything is
    // painted.
    image.fill(Qt::transparent);
    return image;
}

// Leaves the painter's font and pen changed; the text is 11 px bold, centred in box.
void letter(QPainter &painter, const QRect &box, const QString &text, const QColor &colour)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QImage tablePage()
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The page with its top right corner folded down.
    QPainterPath page;
    page.moveTo(4.5, 1.5);
    page.lineTo(22.5, 1.5);
    page.lineTo(28.5, 7.5);
    page.lineTo(28.5, 30.5);
    page.lineTo(4.5, 30.5);
    page.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(QColor(210, 210, 210));
    // The grey fold sits over the page's cut corner, running from (22.5, 1.5) down to (28.5, 7.5).
    painter.drawPolygon(QPolygonF({QPointF(22.5, 1.5), QPointF(22.5, 7.5), QPointF(28.5, 7.5)}));

    // Ruling: a header band, rows and one column line.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(70, 110, 200));
    // Draws rows at y = 6, 9, 12 and 15 with antialiasing off, so whole-pixel lines stay crisp;
    // only the y = 6 header line stops short, at x 20.
    for (int y = 6; y <= 16; y += 3)
        painter.drawLine(7, y, y < 9 ? 20 : 26, y);
    painter.drawLine(13, 6, 13, 15);

    // Turned back on for the caption.
    painter.setRenderHint(QPainter::Antialiasing);
    letter(painter, QRect(4, 17, 25, 13), QStringLiteral("表格"), QColor(180, 20, 20));
    return image;
}

QImage pencilHolder()
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Three pencils standing in the holder, each with a sharpened tip.
    struct Pencil {
        double x;
        double top;
        QColor colour;
    };
    // Here x is the pencil's centre and top its tip: the yellow one at x 16, top 1 has a body from
    // (14, 5) to (18, 19).
    const Pencil pencils[] = {{9, 4, QColor(220, 60, 50)}, {16, 1, QColor(240, 190, 30)}, {23, 5, QColor(60, 140, 60)}};
    for (const Pencil &pencil : pencils) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pencil.colour);
        painter.drawRect(QRectF(pencil.x - 2, pencil.top + 4, 4, 14));
        painter.setBrush(QColor(235, 200, 150));
        painter.drawPolygon(QPolygonF({QPointF(pencil.x - 2, pencil.top + 4), QPointF(pencil.x + 2, pencil.top + 4),
                                       QPointF(pencil.x, pencil.top)}));
    }

    // The holder: a cup with a rim.
    QPainterPath cup;
    // The cup is painted after the pencils, so it hides their lower ends.
    cup.moveTo(4, 14);
    cup.lineTo(28, 14);
    cup.lineTo(26, 31);
    cup.lineTo(6, 31);
    cup.closeSubpath();
    painter.setPen(QPen(QColor(40, 60, 110), 1));
    painter.setBrush(QColor(90, 130, 210));
    painter.drawPath(cup);
    painter.drawRect(QRectF(3.5, 12.5, 25, 3));

    letter(painter, QRect(4, 16, 24, 14), QStringLiteral("图表"), Qt::white);
    return image;
}

} // namespace ReminderIcons
