#include "ui/DeviceLightUI.h"

#include <QEvent>

CDeviceLightUI::CDeviceLightUI(QWidget *parent) : QWidget(parent)
{
    // Hidden for good as a widget: never polished, styled or painted itself.
    QWidget::setVisible(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CDeviceLightUI::SetLight(bool shown, QColor colour, int opacity)
{
    if (!m_glow.Set(shown, colour, opacity))
        return false;
    Redraw();
    return true;
}

void CDeviceLightUI::SetLightImage(const QString &image)
{
    m_glow.SetImage(image);
    Redraw();
}

void CDeviceLightUI::setVisible(bool visible)
{
    if (m_spotShown == visible)
        return;
    m_spotShown = visible;
    Redraw();
}

bool CDeviceLightUI::event(QEvent *event)
{
    // Polishing a widget gives it its own style rules, palette and font, about
    // 7 KiB a light kept for the window's life; nothing of a light is styled.
    // A picture's parent polishes every child, shown or not, so the light
    // declines the polish itself.
    if (event->type() == QEvent::Polish)
        return true;
    return QWidget::event(event);
}

void CDeviceLightUI::SetLayer(QWidget *layer)
{
    m_layer = layer;
    Redraw();
}

void CDeviceLightUI::PaintOn(QPainter &painter, qreal ratio)
{
    if (m_spotShown)
        m_glow.Paint(painter, geometry(), ratio);
}

void CDeviceLightUI::Redraw()
{
    if (m_layer != nullptr)
        m_layer->update(geometry());
}
