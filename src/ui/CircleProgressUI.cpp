/*
 * A progress bar that hides the standard text and paints itself as a ring with its own caption in
 * the middle.
 */
#include "ui/CircleProgressUI.h"

#include <QPainter>

CCircleProgressUI::CCircleProgressUI(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void CCircleProgressUI::SetCaption(const QString &text)
{
    m_caption = text;
    update();
}

double CCircleProgressUI::SweepDegrees() const
{
    const int range = maximum() - minimum();
    if (range <= 0)
        return 0.0;
    // The value's share of the range as degrees: minimum 0, maximum 200 and value 50 give 90.
    return static_cast<double>(value() - minimum()) / range * 360.0;
}

void CCircleProgressUI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF disc = rect();
    painter.setBrush(m_background);
    painter.drawEllipse(disc);
    painter.setBrush(m_foreground);
    // Qt angles count counter-clockwise from three o'clock in 1/16 degree.
    painter.drawPie(disc, 90 * 16, -static_cast<int>(SweepDegrees() * 16));
    painter.setBrush(Qt::white);
    // Covering the middle leaves a 10-pixel ring of the filled pie around the caption.
    painter.drawEllipse(disc.adjusted(10, 10, -10, -10));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}
