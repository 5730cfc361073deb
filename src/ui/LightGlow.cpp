#include "ui/LightGlow.h"

#include "ui/KeptDrawing.h"
#include "ui/SkinResources.h"

#include <QPainter>
#include <algorithm>

bool CLightGlow::Set(bool shown, QColor colour, int opacity)
{
    const QColor next = colour.isValid() ? colour : m_colour;
    const int nextOpacity = std::clamp(opacity, 0, 255);
    if (shown == m_shown && next == m_colour && nextOpacity == m_opacity)
        return false;
    if (next != m_colour)
        m_tinted = QPixmap();
    m_shown = shown;
    m_colour = next;
    m_opacity = nextOpacity;
    return true;
}

void CLightGlow::SetImage(const QString &image)
{
    m_image = image;
    m_tinted = QPixmap();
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
    if (m_tinted.isNull() || m_tinted.size() != area.size() * ratio ||
        m_tinted.devicePixelRatio() != ratio) {
        // The light picture works as a mask filled with the light colour.
        const QRect local(QPoint(), area.size());
        m_tinted = KeptDrawing(area.size(), ratio, [this, &local](QPainter &mask) {
            CSkinResources::Instance().Draw(mask, local, m_image);
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(local, m_colour);
        });
    }
    painter.setOpacity(painter.opacity() * m_opacity / 255.0);
    painter.drawPixmap(area.topLeft(), m_tinted);
    painter.restore();
}
