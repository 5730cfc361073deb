#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>

// A picture drawn once and kept. A QPixmap or QImage that was painted on
// keeps its raster paint engine (several KB) for as long as it lives; the
// kept copy never had one.
template <typename DrawFn> QPixmap KeptDrawing(QSize size, qreal ratio, DrawFn draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter);
    }
    QPixmap kept = QPixmap::fromImage(image.copy());
    kept.setDevicePixelRatio(ratio);
    return kept;
}
