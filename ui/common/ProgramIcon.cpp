#include "ui/common/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QPixmap programPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    // A calendar page: white sheet with a red binding strip and two rings.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 24, 24), 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(3, 5, 24, 7), 3, 3);
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(9, 2, 2, 6));
    p.drawRect(QRectF(19, 2, 2, 6));
    // Ruled lines for the day's items.
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 16; y <= 25; y += 3)
        p.drawLine(QPointF(6, y), QPointF(17, y));
    // A golden bell in the corner: the reminder.
    QPainterPath bell;
    bell.moveTo(22, 14);
    bell.cubicTo(26.5, 14, 27, 18, 27, 21);
    bell.lineTo(29, 25);
    bell.lineTo(15, 25);
    bell.lineTo(17, 21);
    bell.cubicTo(17, 18, 17.5, 14, 22, 14);
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(QColor(250, 190, 30));
    p.drawPath(bell);
    p.drawEllipse(QPointF(22, 27), 2, 2);
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(programPixmap(size));
    return icon;
}
