#include "ui/LightGlow.h"

#include "ui/SkinResources.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

bool CLightGlow::Set(bool shown, QColor colour, int opacity)
{
    const QColor next = colour.isValid() ? colour : m_colour;
    const int nextOpacity = std::clamp(opacity, 0, 255);
    if (shown == m_shown && next == m_colour && nextOpacity == m_opacity)
        return false;
    m_shown = shown;
    m_colour = next;
    m_opacity = nextOpacity;
    return true;
}

void CLightGlow::SetImage(const QString &image)
{
    m_image = image;
}

void CLightGlow::Paint(QPainter &painter, const QRect &area, qreal ratio)
{
    if (!m_shown || !m_colour.isValid())
        return;
    painter.save();
    if (m_image.isEmpty()) {
        QColor glow = m_colour;
        glow.setAlpha(m_opacity);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(glow, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 4, 4);
        painter.restore();
        return;
    }
    // The light picture works as a mask filled with the light colour. The
    // tinted picture is not kept per light: a light repaints mostly because
    // its colour changed, which would make it again anyway, and a keyboard's
    // worth of kept pictures is half a megabyte. It is made on one scratch
    // picture shared by every light (painting happens on the UI thread
    // only), so the preview's repaints do not churn the heap either. It is
    // never destroyed: its paint engine must not outlive the application
    // object at exit.
    static QImage &scratch = *new QImage;
    const QSize pixels = area.size() * ratio;
    if (scratch.width() < pixels.width() || scratch.height() < pixels.height())
        scratch = QImage(pixels.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    const QRect local(QPoint(), area.size());
    {
        QPainter mask(&scratch);
        mask.setCompositionMode(QPainter::CompositionMode_Source);
        mask.fillRect(local, Qt::transparent);
        mask.setCompositionMode(QPainter::CompositionMode_SourceOver);
        CSkinResources::Instance().Draw(mask, local, m_image);
        mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mask.fillRect(local, m_colour);
    }
    painter.setOpacity(painter.opacity() * m_opacity / 255.0);
    painter.drawImage(QRectF(area), scratch, QRectF(QPointF(), QSizeF(pixels)));
    painter.restore();
}
