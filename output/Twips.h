#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

// Window geometry is kept in twips (1/1440 inch); the screen takes 15 twips a pixel.
namespace Twips {
inline constexpr int kPerPixel = 15;

inline int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kPerPixel));
}
inline int fromPixels(int pixels)
{
    return pixels * kPerPixel;
}
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}
} // namespace Twips

using Twips::fromPixels;
