/*
 * Draws an HSV picker and turns mouse picks into colour reports. The field image is cached,
 * rebuilt when its size no longer matches the field, and dropped on resize or hide. A press picks
 * which part is dragged, moves keep picking within that part, and a release sends any report the
 * drag throttle held back. SetSelectColor only moves the markers and sends no report.
 */
#include "lighting/ui/ColorPaletteUI.h"

#include "ui/Notify.h"
#include "ui/PlainContainerFilter.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CColorPaletteUI::CColorPaletteUI(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(60, 40);
    setCursor(Qt::CrossCursor);
    CPlainContainerFilter::Watch(this);
}

QRect CColorPaletteUI::FieldRect() const
{
    // The field gets the width left of the bar and gap, kept at least 1 pixel.
    return QRect(0, 0, std::max(1, width() - kBarWidth - kGap), height());
}

QRect CColorPaletteUI::BarRect() const
{
    return QRect(width() - kBarWidth, 0, kBarWidth, height());
}

std::uint32_t CColorPaletteUI::GetSelectColor() const
{
    return QColor::fromHsv(m_hue, m_saturation, m_value).rgb() | 0xFF000000u;
}

void CColorPaletteUI::SetSelectColor(std::uint32_t argb)
{
    const QColor colour = QColor::fromRgb(argb | 0xFF000000u);
    m_value = colour.value();
    m_saturation = colour.hsvSaturation();
    // Grey has no hue: the marker keeps its column.
    if (colour.hsvHue() >= 0)
        m_hue = colour.hsvHue();
    update();
}

void CColorPaletteUI::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_field = QImage();
}

void CColorPaletteUI::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_field = QImage();
}

void CColorPaletteUI::paintEvent(QPaintEvent *)
{
    const QRect field = FieldRect();
    if (m_field.size() != field.size()) {
        m_field = QImage(field.size(), QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y) {
            // Rows run from saturation 255 at the top to 0 at the bottom, and columns run from hue
            // 0 to 359. In a 200-pixel field, column 100 is hue 100 * 359 / 199 = 180.
            const int sat = 255 - y * 255 / std::max(1, field.height() - 1);
            auto *line = reinterpret_cast<QRgb *>(m_field.scanLine(y));
            for (int x = 0; x < field.width(); ++x)
                line[x] = QColor::fromHsv(x * 359 / std::max(1, field.width() - 1), sat, 255).rgb();
        }
    }
    QPainter painter(this);
    painter.drawImage(field.topLeft(), m_field);
    // Darker as the brightness falls.
    painter.fillRect(field, QColor(0, 0, 0, 255 - m_value));

    const QRect bar = BarRect();
    QLinearGradient ramp(bar.topLeft(), bar.bottomLeft());
    ramp.setColorAt(0, QColor::fromHsv(m_hue, m_saturation, 255));
    ramp.setColorAt(1, Qt::black);
    painter.fillRect(bar, ramp);

    painter.setRenderHint(QPainter::Antialiasing);
    // The marker positions invert the pick mappings, so a picked point redraws its marker where it
    // was clicked, up to rounding.
    const int mx = field.left() + m_hue * (field.width() - 1) / 359;
    const int my = field.top() + (255 - m_saturation) * (field.height() - 1) / 255;
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPoint(mx, my), 5, 5);
    const int by = bar.top() + (255 - m_value) * (bar.height() - 1) / 255;
    painter.drawRect(QRect(bar.left() - 1, by - 2, bar.width() + 1, 4));
}

void CColorPaletteUI::Report()
{
    m_reportPending = false;
    m_lastReport.start();
    NotifyFunnel::Send(this, "colorchanged", GetSelectColor());
}

void CColorPaletteUI::PickAt(const QPoint &pos, bool dragging)
{
    if (m_dragging == Part::Field) {
        const QRect field = FieldRect();
        const int x = std::clamp(pos.x() - field.left(), 0, field.width() - 1);
        const int y = std::clamp(pos.y() - field.top(), 0, field.height() - 1);
        // Both mappings clamp to the part, so a drag past an edge holds hue 0 or 359 and
        // saturation 0 or 255.
        m_hue = x * 359 / std::max(1, field.width() - 1);
        m_saturation = 255 - y * 255 / std::max(1, field.height() - 1);
        // Picking a hue on a black palette would show nothing.
        if (m_value == 0)
            m_value = 255;
    } else if (m_dragging == Part::Bar) {
        const QRect bar = BarRect();
        const int y = std::clamp(pos.y() - bar.top(), 0, bar.height() - 1);
        m_value = 255 - y * 255 / std::max(1, bar.height() - 1);
    } else {
        return;
    }
    update();
    // While dragging, a pick within kDragReportMs of the last report is only marked pending. The
    // release, or a later move past that interval, sends it.
    if (dragging && m_lastReport.isValid() && m_lastReport.elapsed() < kDragReportMs)
        m_reportPending = true;
    else
        Report();
}

void CColorPaletteUI::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint pos = event->position().toPoint();
    // The bar is tested first. A press outside both parts leaves nothing to drag, and PickAt then
    // returns without a redraw.
    m_dragging = BarRect().contains(pos)     ? Part::Bar
                 : FieldRect().contains(pos) ? Part::Field
                                             : Part::None;
    PickAt(pos, false);
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint(), true);
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent *)
{
    // Sends the report held back during the drag so the last dragged colour is reported, then ends
    // the drag.
    if (m_reportPending && m_dragging != Part::None)
        Report();
    m_dragging = Part::None;
}
