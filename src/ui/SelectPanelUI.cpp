/*
 * Makes a rubber-band selection over a panel of device keys. A left press arms the band and shows
 * a mouse-transparent overlay child that covers the panel. Moves then stretch the band. On release
 * the overlay hides, every key is selected or cleared by whether it meets the band, and
 * "click_select_end" is sent.
 */
#include "ui/SelectPanelUI.h"

#include "ui/DeviceKeyButtonUI.h"
#include "ui/Notify.h"
#include "ui/PlainContainerFilter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Drawn above the keys and transparent to the mouse.
class CBandOverlay : public QWidget
{
public:
    explicit CBandOverlay(CSelectPanelUI *panel) : QWidget(panel), m_panel(panel)
    {
        // Presses pass through the overlay to the keys and the panel.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect band = m_panel->SelectionRect();
        if (band.isEmpty())
            return;
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgba(0xFF0099FF), 2));
        painter.setBrush(QColor::fromRgba(0x460099FF));
        // The band is drawn one pixel inside its bounds.
        painter.drawRect(band.adjusted(1, 1, -1, -1));
    }

private:
    CSelectPanelUI *m_panel;
};

} // namespace

CSelectPanelUI::CSelectPanelUI(QWidget *parent) : QWidget(parent), m_band(new CBandOverlay(this))
{
    m_band->hide();
    CPlainContainerFilter::Watch(this);
}

QRect CSelectPanelUI::SelectionRect() const
{
    // Normalised so a drag up or left works: with origin (50,40) and current (10,20) the rect
    // starts at (10,20). Even when they are equal, the rect is 1×1, not empty.
    return m_armed ? QRect(m_origin, m_current).normalized() : QRect();
}

void CSelectPanelUI::FinishSelection(const QRect &rect)
{
    for (CDeviceKeyButtonUI *key : findChildren<CDeviceKeyButtonUI *>()) {
        // Keys may sit deeper than direct children, so their positions are mapped into panel
        // coordinates.
        const QRect keyRect(key->mapTo(this, QPoint(0, 0)), key->size());
        // Every key is set: ones outside the band are cleared, so each selection replaces the
        // last. A plain click selects only the key under it.
        key->SetSelected(keyRect.intersects(rect));
    }
    NotifyFunnel::Send(this, "click_select_end");
}

void CSelectPanelUI::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_armed = true;
        m_origin = m_current = event->position().toPoint();
        m_band->setGeometry(rect());
        // Raised on each press so it stays above keys added after it.
        m_band->raise();
        m_band->show();
    }
    QWidget::mousePressEvent(event);
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent *event)
{
    if (m_armed && (event->buttons() & Qt::LeftButton)) {
        m_current = event->position().toPoint();
        m_band->update();
    }
    QWidget::mouseMoveEvent(event);
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_armed && event->button() == Qt::LeftButton) {
        m_current = event->position().toPoint();
        const QRect selection = QRect(m_origin, m_current).normalized();
        // Disarmed before the keys change, so a notifier reacting to "click_select_end" sees no
        // band.
        m_armed = false;
        m_band->hide();
        FinishSelection(selection);
    }
    QWidget::mouseReleaseEvent(event);
}

void CSelectPanelUI::resizeEvent(QResizeEvent *event)
{
    // Keeps the overlay covering the whole panel after a resize.
    m_band->setGeometry(rect());
    QWidget::resizeEvent(event);
}
