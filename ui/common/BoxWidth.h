#pragma once

#include <QComboBox>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>

// The pixels a drop-down box needs to show text whole, with its frame and
// arrow, in the box's own font and style.
inline int comboWidthFor(const QComboBox &box, const QString &text)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    const QSize content(box.fontMetrics().horizontalAdvance(text) + 4, box.fontMetrics().height());
    return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, &box).width();
}
