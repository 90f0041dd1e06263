#pragma once

#include "output/Twips.h"

#include <QHash>
#include <QRect>
#include <QWidget>

// Remembers each control's place and size in twips, so layout arithmetic is done
// in twips and converted to pixels once, without rounding piling up.
class TwipsGeometry {
public:
    void set(QWidget *widget, QRect twips)
    {
        m_rects.insert(widget, twips);
        widget->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }
    QRect of(const QWidget *widget) const
    {
        const auto it = m_rects.constFind(widget);
        if (it != m_rects.constEnd())
            return *it;
        const QRect px = widget->geometry();
        return {fromPixels(px.x()), fromPixels(px.y()), fromPixels(px.width()), fromPixels(px.height())};
    }

private:
    QHash<const QWidget *, QRect> m_rects;
};
