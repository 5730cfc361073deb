/*
 * Paints a list of labelled values as a pie or as bars, chosen on each paint by the view property.
 * AddItem and Clear change the list and schedule a repaint; both painters take colours from
 * SliceColour, so item i has the same colour in either view.
 */
#include "ui/ChartViewUI.h"

#include "ui/SkinResources.h"

#include <QPainter>
#include <QTextDocument>
#include <algorithm>

namespace {

// The 18 slice colours that SliceColour cycles through by item index.
constexpr QRgb kPalette[18] = {
    qRgb(63, 150, 245),  qRgb(255, 90, 1),    qRgb(106, 244, 192), qRgb(245, 234, 106),
    qRgb(252, 123, 151), qRgb(162, 245, 63),  qRgb(157, 144, 252), qRgb(210, 144, 252),
    qRgb(127, 176, 203), qRgb(244, 196, 113), qRgb(162, 194, 133), qRgb(189, 23, 23),
    qRgb(189, 23, 179),  qRgb(97, 23, 189),   qRgb(23, 43, 189),   qRgb(18, 136, 76),
    qRgb(136, 121, 18),  qRgb(136, 38, 18),
};

} // namespace

CChartViewUI::CChartViewUI(QWidget *parent) : QWidget(parent) {}

void CChartViewUI::AddItem(const QString &label, double value)
{
    m_items.push_back({label, value});
    update();
}

void CChartViewUI::Clear()
{
    m_items.clear();
    update();
}

QColor CChartViewUI::SliceColour(std::size_t i)
{
    return QColor(kPalette[i % 18]);
}

void CChartViewUI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only "histpgram", in any letter case, selects bars; every other view value, including the
    // default "pie", draws the pie.
    if (m_view.compare("histpgram", Qt::CaseInsensitive) == 0)
        PaintBars(painter);
    else
        PaintPie(painter);
}

void CChartViewUI::PaintPie(QPainter &painter)
{
    // Negative values count as zero, both in the total and in each sweep.
    double total = 0;
    for (const Item &item : m_items)
        total += std::max(0.0, item.value);
    const int legendWidth = m_showText ? width() / 3 : 0;
    // With text shown, the legend takes a third of the width: a 300x200 control leaves 200 pixels,
    // so side = min(200, 200) - 8 = 192.
    const int side = std::min(width() - legendWidth, height()) - 8;
    if (side <= 0)
        return;
    const QRectF pie(4, (height() - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // A translucent copy offset by 3 pixels serves as a drop shadow.
    painter.drawEllipse(pie.translated(3, 3));
    if (total > 0) {
        // Slices start at twelve o'clock and run clockwise because the sweep is negative; values 1
        // and 3 give 90 and 270 degrees.
        double start = 90.0;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const double sweep = std::max(0.0, m_items[i].value) / total * 360.0;
            painter.setBrush(SliceColour(i));
            painter.drawPie(pie, qRound(start * 16), -qRound(sweep * 16));
            start -= sweep;
        }
    }
    if (!m_showText)
        return;
    const int lineHeight = std::max(22, painter.fontMetrics().height() + 4);
    int y = 4;
    const int x = static_cast<int>(pie.right()) + 12;
    // Legend rows stop once the next 18-pixel swatch would pass the bottom edge.
    for (std::size_t i = 0; i < m_items.size() && y + 18 <= height(); ++i, y += lineHeight) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SliceColour(i));
        painter.drawRect(x, y, 18, 18);
        const QRect textRect(x + 24, y, width() - x - 24, 18);
        if (m_showHtml) {
            QTextDocument doc;
            doc.setDefaultFont(painter.font());
            doc.setHtml(m_items[i].label);
            painter.save();
            painter.translate(textRect.topLeft());
            doc.drawContents(&painter, QRectF(QPointF(), textRect.size()));
            painter.restore();
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_items[i].label);
        }
    }
}

void CChartViewUI::PaintBars(QPainter &painter)
{
    const int labelHeight = painter.fontMetrics().height() + 4;
    const int base = height() - labelHeight;
    if (m_shadowImageHeight > 0)
        CSkinResources::Instance().Draw(
            painter, QRect(0, base - m_shadowImageHeight, width(), m_shadowImageHeight),
            m_shadowImage);
    if (m_items.empty())
        return;
    double maximum = 0;
    for (const Item &item : m_items)
        maximum = std::max(maximum, item.value);
    // Each item gets an equal slot: 300 pixels and 3 items give slots of 100, and bars as wide as
    // pillarimagewidth but never wider than the slot nor narrower than 1.
    const int slot = width() / static_cast<int>(m_items.size());
    const int barWidth = std::max(1, std::min(m_pillarImageWidth, slot));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int centre = slot * static_cast<int>(i) + slot / 2;
        // Bars scale to the largest value, so its bar reaches to 4 pixels from the top edge; with
        // no positive maximum every bar is flat.
        const double share = maximum > 0 ? std::max(0.0, m_items[i].value) / maximum : 0.0;
        const int barHeight = static_cast<int>(share * (base - 4));
        const QRect bar(centre - barWidth / 2, base - barHeight, barWidth, barHeight);
        if (m_pillarImage.isEmpty())
            painter.fillRect(bar, SliceColour(i));
        else
            CSkinResources::Instance().Draw(painter, bar, m_pillarImage);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(centre - slot / 2, base, slot, labelHeight), Qt::AlignCenter,
                         m_items[i].label);
    }
}
